// Maths: five sums joined to their results; every level is drawn fresh.
#include "minigames/maths/maths.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "app/game_state.h"
#include "tests/minigames/framework/board_driver.h"

namespace {

// Null when the scene is not a Maths board. The overflow test calls it just to enter the game and
// ignores the result.
Maths* enterMaths(GameHarness& h) {
    return dynamic_cast<Maths*>(enterGame(h, &Maths::createScene));
}

// Both columns hold text here, so this one cast serves questions and answers; it gives null for a
// node that is not a label.
tw::Label* labelOf(tw::Node* n) { return dynamic_cast<tw::Label*>(n); }

}  // namespace

TEST(Maths, FiveDifferentResultsAskedWithASecondNumberOfAtLeastThree) {
    // These two sets collect over all rounds, while the set inside the loop is new for each round
    // and finds repeats within one level.
    std::set<int> results;
    std::set<std::pair<int, int>> sums;
    // One harness serves all 150 rounds, so the levels follow one another in the same running
    // engine.
    GameHarness h(gameOptions(6, 0));
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        Maths* maths = enterMaths(h);
        ASSERT_NE(maths, nullptr);
        std::set<int> level;
        for (int k = 0; k < 5; ++k) {
            const int s = maths->answerSums[k];
            EXPECT_GE(s, 5);
            EXPECT_LE(s, 18);
            EXPECT_EQ(maths->questionSums[k], s);
            EXPECT_GE(maths->addend1[k], 1);
            // The upper limit leaves at least 3 for the second number: a result of 5 allows 1 + 4
            // and 2 + 3, but not 3 + 2.
            EXPECT_LE(maths->addend1[k], s - 3);
            EXPECT_GE(maths->addend2[k], 3);
            EXPECT_EQ(maths->addend1[k] + maths->addend2[k], s);
            level.insert(s);
            results.insert(s);
            sums.insert({maths->addend1[k], maths->addend2[k]});
            ASSERT_NE(labelOf(maths->leftImages[k]), nullptr);
            EXPECT_EQ(
                labelOf(maths->leftImages[k])->string(),
                std::to_string(maths->addend1[k]) + " + " + std::to_string(maths->addend2[k]));
            EXPECT_EQ(labelOf(maths->rightImages[k])->string(), std::to_string(s));
        }
        // A set drops duplicates, so it holds five entries only when all five results differ.
        EXPECT_EQ(level.size(), 5u) << "a result repeats";
        // The pool holds each result 5..18 once, and its first five entries stay 0.
        std::set<int> pool(maths->randOrder + 5, maths->randOrder + 19);
        // Fourteen different whole numbers with 5 as the smallest and 18 as the largest can only
        // be 5 to 18 without a gap, so these three checks prove the whole pool.
        EXPECT_EQ(pool.size(), 14u);
        EXPECT_EQ(*pool.begin(), 5);
        EXPECT_EQ(*pool.rbegin(), 18);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(maths->randOrder[i], 0);
    }
    // Over many levels every result and the extreme questions come up.
    EXPECT_EQ(results.size(), 14u);
    // The smallest result, 5, can be asked in just these two ways, so seeing either one shows that
    // the low end is reached.
    EXPECT_TRUE(sums.count({1, 4}) || sums.count({2, 3}));
    EXPECT_EQ(sums.count({3, 2}), 0u);
}

TEST(Maths, LabelsAndItems) {
    GameHarness h(gameOptions(6, 0));
    Maths* maths = enterMaths(h);
    ASSERT_NE(maths, nullptr);
    EXPECT_EQ(maths->titleLabel->string(), "Addition");
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(maths->leftItems[k]->textureName(), "math_tex_btn.png");
        EXPECT_EQ(maths->rightItems[k]->textureName(), "com_btn_1.png");
        for (tw::Node* n : {maths->leftImages[k], maths->rightImages[k]}) {
            tw::Label* label = labelOf(n);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->fontSize(), 90);
            EXPECT_EQ(label->color(), tw::Color3B(0, 72, 255));
            EXPECT_TRUE(label->hasShadow());
            EXPECT_EQ(label->horizontalAlignment(), tw::TextHAlignment::Center);
        }
    }
}

TEST(Maths, QuestionsAndAnswersJoinByTheirSumsFromEitherSide) {
    GameHarness h(gameOptions(6, 0));
    Maths* maths = enterMaths(h);
    ASSERT_NE(maths, nullptr);
    // The wrong join below relies on the five results being different: question 0 can then not fit
    // answer 1.
    BoardDriver driver(h);
    // A wrong answer first: nothing.
    driver.join(LineBoard::kSideLeft, 0, 1);
    EXPECT_EQ(maths->matchedCount, 0);
    driver.join(LineBoard::kSideLeft, 0, 0);
    driver.join(LineBoard::kSideRight, 1, 1);  // from the answer to its question
    EXPECT_EQ(maths->matchedCount, 2);
    EXPECT_EQ(maths->leftItems[1]->opacity(), 200);
    EXPECT_EQ(maths->rightItems[1]->opacity(), 200);
}

// The stored level grows by one per finished level but is never read, so even a value no play
// can reach does not change the level and never overflows.
TEST(Maths, StoredLevelIsWrittenButNeverRead) {
    struct Case {
        long long stored;
        int after;
    };
    // One more than INT_MAX does not fit in an int, so for that start the expected stored value is
    // 0; the other cases simply gain one.
    for (const Case& c : {Case{0, 1}, Case{41, 42}, Case{INT_MAX, 0}}) {
        SCOPED_TRACE(c.stored);
        GameHarness h(gameOptions(6, c.stored));
        enterMaths(h);
        BoardDriver(h).playLevel();
        EXPECT_EQ(h.engine().store().getInt("GlobleLevel_6"), c.after);
        // Gives the finished board time to be replaced by the next level before the screen is
        // read.
        h.runSeconds(1.0);
        Maths* next = dynamic_cast<Maths*>(h.screen<LineBoard>());
        ASSERT_NE(next, nullptr);
        // A count of 0 shows that this is a fresh board and not the one just completed.
        EXPECT_EQ(next->matchedCount, 0);
    }
}
