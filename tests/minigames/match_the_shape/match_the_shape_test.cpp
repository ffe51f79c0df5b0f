// Match the Shape: pictures joined to their black silhouettes, which turn into the picture.
#include "minigames/match_the_shape/match_the_shape.h"

#include <gtest/gtest.h>

#include "app/game_state.h"
#include "tests/minigames/framework/board_driver.h"

namespace {

// Gives null when the scene that was entered is not a MatchTheShape, so the tests assert the
// pointer before they read a field.
MatchTheShape* enterShape(GameHarness& h) {
    return dynamic_cast<MatchTheShape*>(enterGame(h, &MatchTheShape::createScene));
}

}  // namespace

TEST(MatchTheShape, PicturesAndSilhouettesOfTheLevel) {
    // A new harness for each level, so nothing of level 0 is left when level 64 starts.
    for (int level : {0, 64}) {
        SCOPED_TRACE(level);
        GameHarness h(gameOptions(2, level));
        MatchTheShape* game = enterShape(h);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->titleLabel->string(), "Match The Shape");
        EXPECT_EQ(game->bgSprite->textureName(), "bg_3.png");
        const auto left = imageTextures(game, LineBoard::kSideLeft);
        const auto right = imageTextures(game, LineBoard::kSideRight);
        for (int k = 0; k < 5; ++k) {
            // Each level owns five consecutive pictures: level 0 shows small_0 to small_4, level
            // 64 shows small_320 to small_324.
            const std::string picture = "small_" + std::to_string(5 * level + k) + ".png";
            EXPECT_EQ(left[k], picture);
            EXPECT_EQ(right[k], picture);
            EXPECT_EQ(game->leftItems[k]->textureName(), "com_btn_1.png");
            EXPECT_EQ(game->leftImages[k]->color(), tw::Color3B::white());
            EXPECT_EQ(game->leftImages[k]->opacity(), 255);
            // Both columns hold the same texture, so only the black tint and the opacity of 150
            // make the right one a silhouette.
            EXPECT_EQ(game->rightImages[k]->color(), tw::Color3B::black());
            EXPECT_EQ(game->rightImages[k]->opacity(), 150);
        }
    }
}

// Praise only for a picture dropped on its silhouette, and before the drop sound; either way
// the silhouette of the pair shows the picture afterwards, while the items dim to 200.
TEST(MatchTheShape, AJoinColoursTheSilhouette) {
    struct Case {
        int side;
        // Vectors compare element by element, so the order of the sounds is checked and not just
        // which ones were played.
        std::vector<std::string> effects;
    };
    const Case cases[] = {
        {LineBoard::kSideLeft, {"tap button.mp3", "apprication_1.mp3", "particle 2.mp3"}},
        {LineBoard::kSideRight, {"tap button.mp3", "particle 2.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        GameHarness h(gameOptions(2, 0));
        MatchTheShape* game = enterShape(h);
        ASSERT_NE(game, nullptr);
        // A random source stuck at 0 makes the choice of praise repeatable, so the test can name
        // the exact sound file.
        h.engine().random().inject([] { return 0u; });
        BoardDriver driver(h);
        const int k = 3;
        const int partner = driver.partnerOf(c.side, k);
        const int pair = c.side == LineBoard::kSideLeft ? k : partner;  // right-column index
        // Marked after the level has been entered, so the comparison below covers the sounds of
        // this join alone.
        auto m = h.mark();
        driver.join(c.side, k, partner);
        EXPECT_EQ(h.effectsSince(m), c.effects);
        EXPECT_EQ(game->rightImages[pair]->color(), tw::Color3B::white());
        EXPECT_EQ(game->rightImages[pair]->opacity(), 255);
        EXPECT_EQ(game->rightItems[pair]->opacity(), 200);
        // The four silhouettes outside the pair must stay as they were, so a change that colours
        // the whole column fails here.
        for (int other = 0; other < 5; ++other) {
            if (other == pair) continue;
            EXPECT_EQ(game->rightImages[other]->color(), tw::Color3B::black());
            EXPECT_EQ(game->rightImages[other]->opacity(), 150);
        }
    }
}

TEST(MatchTheShape, AWrongDropLeavesTheSilhouetteBlack) {
    GameHarness h(gameOptions(2, 0));
    MatchTheShape* game = enterShape(h);
    ASSERT_NE(game, nullptr);
    BoardDriver driver(h);
    // One past the partner, wrapped at five, is in range and differs from the partner: partner 4
    // gives 0.
    const int wrong = (driver.partnerOf(LineBoard::kSideLeft, 0) + 1) % 5;
    driver.join(LineBoard::kSideLeft, 0, wrong);
    // Checked apart from the colours, so a drop that counted as a match without repainting
    // anything would still fail.
    EXPECT_EQ(game->matchedCount, 0);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(game->rightImages[k]->color(), tw::Color3B::black());
        EXPECT_EQ(game->rightImages[k]->opacity(), 150);
    }
}
