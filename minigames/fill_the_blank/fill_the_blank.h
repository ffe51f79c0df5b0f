// Fill the Blank (game index 1): a big picture and its name with two letters missing; four
// letter buttons below, the two missing letters and two wrong ones in random order. A right
// letter flies into its gap, a wrong one shakes. Both gaps filled: stars over the word, and the
// level is done two seconds after the second right letter. Levels 0 to 323 are the catalogue
// entries in turn, in their short form ("orange", not "orange color").
#pragma once

#include <string>
#include <vector>

#include "minigames/framework/minigame_frame.h"

class FillTheBlank : public FrameGame<FillTheBlank> {
public:
    static constexpr int kAnswers = 4;
    // The longest catalogue word has 16 characters.
    static constexpr int kMaxLetters = 16;

    // Its constants; the scene factory, pictures and record follow from them (FrameGame).
    static const MinigameInfo& gameInfo();
    FillTheBlank();

    bool onTouchBegan(const tw::Touch& touch) override;

    // The x of character i of a word of n characters, in design units (the word row's table).
    static float letterX(int n, int i);
    // The font size of the word row for a word of n characters.
    static float letterFontSize(int n);

    // The word in capitals, and the same cut into the alphabet's letters (one UTF-8 letter may
    // be several bytes); the blanks and the row count letters.
    std::string levelWord;
    std::vector<std::string> levelLetters;
    int blankPos1 = 0;
    int blankPos2 = 0;
    std::string wrongLetter1;
    std::string wrongLetter2;
    int answerCount = kAnswers;
    tw::Vec2 answerSlots[kAnswers];
    tw::Sprite* pictureFrame = nullptr;
    tw::Sprite* wordPicture = nullptr;
    tw::Label* letterLabels[kMaxLetters] = {};
    tw::Sprite* answerPanel = nullptr;
    tw::Sprite* answerButtons[kAnswers] = {};
    tw::Label* answerLabels[kAnswers] = {};
    tw::ParticleSystem* starParticles = nullptr;
    tw::Vec2 wordCentre;
    int placedCount = 0;

    // The letter of answer k: 0 and 1 are the missing letters, 2 and 3 the wrong ones.
    std::string answerLetter(int k) const;
    // A missing letter not yet placed, the one whose gap comes first in the word.
    bool firstRightMove(HintMove& out) const override;

protected:
    void resetCounters() override { placedCount = 0; }
    void buildContent() override;
    bool levelDoneCondition() const override { return placedCount == 2; }
    // Nothing may disturb the word between the finished level and the next scene.
    void onLevelDoneFound() override;

private:
    void chooseWordAndLetters();
    void rightLetter(int k);
    void wrongLetter(int k);
};
