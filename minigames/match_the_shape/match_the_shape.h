// Match the Shape (game index 2): five pictures on the left, their black silhouettes on the
// right; joining a picture to its silhouette turns the silhouette into the coloured picture.
// All 65 levels are played in turn, five small pictures each.
#pragma once

#include "minigames/framework/line_board.h"

class MatchTheShape : public FrameGame<MatchTheShape, LineBoard> {
public:
    // Its constants; the scene factory, pictures and record follow from them (FrameGame).
    static const MinigameInfo& gameInfo();
    MatchTheShape();

protected:
    void buildContent() override;
    const char* leftItemFile() const override { return "com_btn_1.png"; }
    const char* rightItemFile() const override { return "com_btn_1.png"; }
    void createLeftImages() override;
    void createRightImages() override;
    void onRightDrop(int side, int startIndex, int targetIndex) override;
    int pictureOf(int side, int index) const override;
};
