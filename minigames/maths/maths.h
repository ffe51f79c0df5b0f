// Maths ("Addition", game index 6): five sums on the left, their five results on the right.
// Every level is drawn fresh: five different results from 5 to 18, each asked as a + b with a
// from 1 to S - 3 (so b is at least 3). The stored level is written after each level but never
// read.
#pragma once

#include "minigames/framework/line_board.h"

class Maths : public FrameGame<Maths, LineBoard> {
public:
    static constexpr int kPoolSize = 20;
    static constexpr int kSmallestResult = 5;
    static constexpr int kLargestResult = 18;

    // Its constants; the scene factory, pictures and record follow from them (FrameGame).
    static const MinigameInfo& gameInfo();
    Maths();

    // Fills randOrder from first to last like generateRand1.
    void generateRand(int first, int last);

    int addend1[kMaxRows] = {};
    int addend2[kMaxRows] = {};
    int questionSums[kMaxRows] = {};
    int answerSums[kMaxRows] = {};
    // Entries 5..18 hold a permutation of the results 5..18; entries 0..4 stay 0.
    int randOrder[kPoolSize] = {};

protected:
    void buildContent() override;
    void beforeRandomOrders() override;
    const char* leftItemFile() const override { return "math_tex_btn.png"; }
    const char* rightItemFile() const override { return "com_btn_1.png"; }
    void createLeftImages() override;
    void createRightImages() override;
    // The numbers decide, not the tags: a question and an answer with the same sum belong
    // together.
    bool pairTest(int side, int startIndex, int targetIndex) const override;
    std::vector<std::string> voiceForJoin(int side, int startIndex, int targetIndex) const override;
    // A sum as it is read ("two plus seven"), a result as its number.
    std::vector<std::string> voiceForItem(int side, int index) const override;
};
