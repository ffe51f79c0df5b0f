// Match the Spelling: names in capitals joined to their pictures, over all 65 levels.
#include "minigames/match_the_spelling/match_the_spelling.h"

#include <gtest/gtest.h>

#include "app/game_state.h"
#include "tests/minigames/framework/board_driver.h"

namespace {

// Null when another kind of scene was entered; callers assert on it before they touch the board.
MatchTheSpelling* enterSpelling(GameHarness& h) {
    return dynamic_cast<MatchTheSpelling*>(enterGame(h, &MatchTheSpelling::createScene));
}

// This game puts text where others put a picture, so the left image has to be cast to a label. The
// result is null if the node is something else, which the tests check before they read the string.
tw::Label* nameLabel(MatchTheSpelling* game, int k) {
    return dynamic_cast<tw::Label*>(game->leftImages[k]);
}

}  // namespace

TEST(MatchTheSpelling, LevelsShowFiveNamesAndTheirPictures) {
    struct Case {
        int stored;
        int shown;
        std::vector<std::string> names;
    };
    // The stored number and the level shown can differ: 64 is the last level, and a stored 65
    // starts again at level 0 with APPLE.
    const Case cases[] = {
        {0, 0, {"APPLE", "BEE", "CAR", "FOX", "DIAMOND"}},
        {64, 64, {"HAZELNUT", "PAN", "PARACHUTE", "SWIMMING GOGGLES", "UMBRELLA BEACH"}},
        {65, 0, {"APPLE", "BEE", "CAR", "FOX", "DIAMOND"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameHarness h(gameOptions(0, c.stored));
        MatchTheSpelling* game = enterSpelling(h);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->titleLabel->string(), "Match The Spelling");
        EXPECT_EQ(game->titleLabel->fontSize(), 60);
        EXPECT_EQ(game->bgSprite->textureName(), "bg_1.png");
        const auto pictures = imageTextures(game, LineBoard::kSideRight);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(game->words[k], c.names[k]);
            ASSERT_NE(nameLabel(game, k), nullptr);
            EXPECT_EQ(nameLabel(game, k)->string(), c.names[k]);
            // Built from the shown level, not the stored one: a stored 65 expects small_0 to
            // small_4, not small_325 to small_329.
            EXPECT_EQ(pictures[k], "small_" + std::to_string(5 * c.shown + k) + ".png");
            EXPECT_EQ(game->leftItems[k]->textureName(), "v1_tex_btn.png");
            EXPECT_EQ(game->rightItems[k]->textureName(), "v1_obj_btn.png");
        }
    }
}

// Font size by the number of characters; the label wraps inside 0.9 of its item's width.
TEST(MatchTheSpelling, NameLabels) {
    struct Case {
        int level, pair;
        const char* text;
        float size;
    };
    // The lengths sit at the steps of the size rule: 9 characters still get 40, 10 drop to 35 and
    // 12 drop to 32. The trailing space of the binder clip counts, since without it the name would
    // have 11 characters and get 35.
    const Case cases[] = {
        {0, 4, "DIAMOND", 40},           {5, 3, "BLUEBERRY", 40},  // 9 characters
        {3, 2, "HELICOPTER", 35},                                  // 10
        {29, 3, "TELEVISION", 35},                                 // 10
        {63, 2, "BINDER CLIP ", 32},                               // 12, the trailing space kept
        {64, 3, "SWIMMING GOGGLES", 32},                           // 16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameHarness h(gameOptions(0, c.level));
        MatchTheSpelling* game = enterSpelling(h);
        ASSERT_NE(game, nullptr);
        tw::Label* label = nameLabel(game, c.pair);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), c.text);
        EXPECT_EQ(label->fontSize(), c.size);
        EXPECT_EQ(label->fontFile(), "calibrib.ttf");
        EXPECT_EQ(label->color(), tw::Color3B(186, 25, 25));
        EXPECT_TRUE(label->hasShadow());
        EXPECT_EQ(label->horizontalAlignment(), tw::TextHAlignment::Center);
        EXPECT_FLOAT_EQ(label->dimensions().width,
                        game->leftItems[c.pair]->contentSize().width * 0.95f);
        // Only the width limits the text; the height is expected to stay 0.
        EXPECT_EQ(label->dimensions().height, 0);
        EXPECT_EQ(label->parent(), game->leftItems[c.pair]);
    }
    // These direct calls test lengths that no name in the table has. With the table they pin the
    // edges from both sides: 11 is still 35 where 12 is 32, and 17 is still 32 where 18 is 25.
    EXPECT_EQ(MatchTheSpelling::fontSizeForLength(11), 35);
    EXPECT_EQ(MatchTheSpelling::fontSizeForLength(17), 32);
    EXPECT_EQ(MatchTheSpelling::fontSizeForLength(18), 25);
}

TEST(MatchTheSpelling, OnlyANameDroppedOnItsPicturePraises) {
    struct Case {
        int side;
        std::vector<std::string> effects;
    };
    // In this game the praise follows the drop sound. Starting at the picture makes the same match
    // but must leave the praise out.
    const Case cases[] = {
        {LineBoard::kSideLeft, {"tap button.mp3", "particle 2.mp3", "apprication_1.mp3"}},
        {LineBoard::kSideRight, {"tap button.mp3", "particle 2.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        GameHarness h(gameOptions(0, 0));
        MatchTheSpelling* game = enterSpelling(h);
        ASSERT_NE(game, nullptr);
        // With the random source fixed at 0 the praise is the same file on each run and can be
        // compared by name.
        h.engine().random().inject([] { return 0u; });
        // Leaves out any sound played while the level was being entered.
        auto m = h.mark();
        BoardDriver(h).joinWithPartner(c.side, 2);
        EXPECT_EQ(h.effectsSince(m), c.effects);
        EXPECT_EQ(game->matchedCount, 1);
        // The first match lights the first star, index 0, whichever side the line started from.
        EXPECT_TRUE(game->starParticles[0]->isActive());
    }
}
