// Match the Spelling (game index 0): five written names on the left, five pictures on the
// right; the child joins each name to its picture. All 65 levels are played in turn, five
// consecutive catalogue entries each.
#pragma once

#include <string>

#include "minigames/framework/line_board.h"

class MatchTheSpelling : public FrameGame<MatchTheSpelling, LineBoard> {
public:
    // Its constants; the scene factory, pictures and record follow from them (FrameGame).
    static const MinigameInfo& gameInfo();
    MatchTheSpelling();

    // The font size of a name by its number of characters: long names get smaller letters.
    static float fontSizeForLength(int characters);

    // The names of the pairs, in capitals.
    std::string words[kMaxRows];

protected:
    void buildContent() override;
    const char* leftItemFile() const override { return "v1_tex_btn.png"; }
    const char* rightItemFile() const override { return "v1_obj_btn.png"; }
    void createLeftImages() override;
    void createRightImages() override;
    int pictureOf(int side, int index) const override;
    // A written word is read out as the finger goes down on it, as a picture says its name.
    std::vector<std::string> voiceForItem(int side, int index) const override;
};
