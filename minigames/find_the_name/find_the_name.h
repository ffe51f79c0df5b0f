// Find the Name (game index 3): a big picture and three name buttons, its own name and two
// other catalogue words in random order. The right name flies up under the picture, turns white
// and stars burst there; input stays off until the next level. A wrong name shakes and counts
// nothing. One right tap finishes the level; levels 0 to 323 are the catalogue entries in turn.
#pragma once

#include <string>
#include <vector>

#include "minigames/framework/minigame_frame.h"

class FindTheName : public FrameGame<FindTheName> {
public:
    // Room for four answers, three of which are used.
    static constexpr int kSlots = 4;
    static constexpr int kAnswers = 3;

    // Its constants; the scene factory, pictures and record follow from them (FrameGame).
    static const MinigameInfo& gameInfo();
    FindTheName();

    bool onTouchBegan(const tw::Touch& touch) override;

    // The font size of a name of m characters.
    static float nameFontSize(int m);

    int answered = 0;
    tw::Sprite* answerPanel = nullptr;
    tw::Label* answerLabels[kSlots] = {};
    std::string names[kSlots];
    tw::ParticleSystem* starParticles = nullptr;
    tw::Sprite* wordPicture = nullptr;
    tw::Sprite* pictureFrame = nullptr;
    tw::Sprite* answerButtons[kSlots] = {};
    tw::Vec2 answerSlots[kSlots];
    tw::Vec2 nameCentre;
    int answerCount = kAnswers;
    // Answer 0 is the level's entry, answers 1 and 2 two other entries.
    int answerEntries[kAnswers] = {};

    // The right name, until it is tapped.
    bool firstRightMove(HintMove& out) const override;

protected:
    void resetCounters() override { answered = 0; }
    void buildContent() override;
    bool levelDoneCondition() const override { return answered == 1; }
    // The instruction, then "find ..." with the picture's name.
    std::vector<std::string> openingWords() const override;

private:
    std::vector<std::string> question() const;
    void chooseAnswers();
    void rightName();
    void wrongName(int k);
};
