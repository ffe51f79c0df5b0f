// ABC ("Match The Alphabet", game index 4): five letters on the left, five pictures on the
// right; the child joins each letter to a picture whose word begins with it. A level is five
// consecutive catalogue entries; ABC plays 23 of the 65 levels and steps over the others.
#pragma once

#include <string>

#include "minigames/framework/line_board.h"

class ABC : public FrameGame<ABC, LineBoard> {
public:
    // Its constants; the scene factory, pictures and record follow from them (FrameGame).
    static const MinigameInfo& gameInfo();
    ABC();

    // The first character of each pair's word, lower case as the catalogue stores it.
    std::string letters[kMaxRows];

protected:
    void buildContent() override;
    const char* leftItemFile() const override { return "com_btn_2.png"; }
    const char* rightItemFile() const override { return "com_btn_2.png"; }
    void createLeftImages() override;
    void createRightImages() override;
    std::vector<std::string> voiceForJoin(int side, int startIndex, int targetIndex) const override;
    int pictureOf(int side, int index) const override;
    // A letter says its name, a picture its word.
    std::vector<std::string> voiceForItem(int side, int index) const override;
    // A letter tile is named by its letter.
    std::string itemName(int side, int index) const override;
    // A letter belongs to every picture whose word begins with it: in a level where two words
    // share their first letter, either tile joins either picture.
    bool pairTest(int side, int startIndex, int targetIndex) const override;
};
