// Find the Name played through touches on the headless clock: the three names and their sizes,
// the right name's flight and the input lock, wrong names, and ten levels up to the hand-over.
#include "minigames/find_the_name/find_the_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "menus/level_complete.h"
#include "tests/minigames/framework/board_driver.h"

namespace {

constexpr int kGame = 3;

HarnessOptions findOptions(long long level, uint64_t seed = 1) {
    HarnessOptions options = gameOptions(kGame, level, seed);
    options.ensureAssets.push_back("Wrong_tap.mp3");
    return options;
}

FindTheName* enterFind(GameHarness& h, std::function<uint32_t()> draws = nullptr) {
    if (!h.app()) h.launch();
    if (draws) h.engine().random().inject(std::move(draws));
    h.show(FindTheName::createScene());
    h.runSeconds(0.5);
    return h.screen<FindTheName>();
}

int storedLevel(GameHarness& h) { return h.engine().store().getInt(globleLevelKey(kGame)); }

}  // namespace

TEST(FindTheName, FontSizeByNameLength) {
    const std::pair<int, float> cases[] = {{2, 40},  {8, 40},  {9, 35},  {10, 35}, {11, 30},
                                           {14, 30}, {15, 25}, {17, 25}, {18, 20}, {30, 20}};
    for (auto [length, size] : cases) {
        EXPECT_EQ(FindTheName::nameFontSize(length), size) << length;
    }
}

// The level's picture and its name, with the label size of the name's length; stored level
// 324 starts again at 0.
TEST(FindTheName, TheLevelsPictureAndItsName) {
    struct Case {
        int stored;
        int entry;
        std::string name;
        float fontSize;
    };
    const Case cases[] = {
        {0, 0, "APPLE", 40},
        {207, 207, "CD", 40},
        {298, 298, "HOT AIR BALLOON", 25},
        {323, 323, "SWIMMING GOGGLES", 25},
        {324, 0, "APPLE", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameHarness h(findOptions(c.stored));
        FindTheName* game = enterFind(h);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->titleLabel->string(), "Find The Name");
        EXPECT_EQ(game->bgSprite->textureName(), "bg_2.png");
        EXPECT_EQ(storedLevel(h), c.entry);
        EXPECT_EQ(game->wordPicture->textureName(), "big_" + std::to_string(c.entry) + ".png");
        EXPECT_EQ(game->names[0], c.name);
        EXPECT_EQ(game->answerLabels[0]->string(), c.name);
        EXPECT_EQ(game->answerLabels[0]->fontSize(), c.fontSize);
        EXPECT_EQ(game->answerLabels[0]->color(), tw::Color3B(134, 41, 0));
    }
}

// Wrong names are drawn again while they equal the right one or each other; they may be entry
// 324, which is never a level's picture.
TEST(FindTheName, WrongNamesDifferFromTheRightOneAndEachOther) {
    GameHarness h(findOptions(12));
    FindTheName* game = enterFind(h, scriptedDraws({12, 325 + 12, 324, 12, 324, 325 + 0}));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->answerEntries[0], 12);
    EXPECT_EQ(game->answerEntries[1], 324);
    EXPECT_EQ(game->answerEntries[2], 0);
    EXPECT_EQ(game->names[1], "UMBRELLA BEACH");
    EXPECT_EQ(game->answerLabels[1]->fontSize(), 30);
    EXPECT_EQ(game->names[2], "APPLE");

    for (uint64_t seed = 1; seed <= 15; ++seed) {
        SCOPED_TRACE(seed);
        GameHarness hs(findOptions(static_cast<long long>(seed * 7), seed));
        FindTheName* g = enterFind(hs);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ((std::set<std::string>{g->names[0], g->names[1], g->names[2]}).size(), 3u);
        std::set<float> places;
        for (int k = 0; k < 3; ++k) {
            places.insert(g->answerButtons[k]->position().x);
            EXPECT_EQ(g->answerLabels[k]->position(), g->answerButtons[k]->position());
            EXPECT_FLOAT_EQ(g->answerButtons[k]->position().y, 230);
        }
        EXPECT_EQ(places, (std::set<float>{134, 384, 634}));
    }
}

// The right name locks touch and key input at once, reaches the picture 1.4 s later (white,
// stars, "particle 2.mp3"), and the level is finished 2.4 s after the tap.
TEST(FindTheName, TheRightNameLocksInputAndFinishesTheLevel) {
    GameHarness h(findOptions(40));
    FindTheName* game = enterFind(h);
    ASSERT_NE(game, nullptr);
    levelUp = 0;
    auto m = h.mark();
    h.tapNode(game->answerButtons[0]);
    const auto tapEffects = h.effectsSince(m);
    ASSERT_FALSE(tapEffects.empty());
    EXPECT_EQ(tapEffects.back(), "tap button.mp3");
    EXPECT_EQ(game->answerButtons[0]->opacity(), 254);
    EXPECT_FALSE(h.director().eventDispatcher().isEnabled());
    EXPECT_FALSE(game->isKeyboardEnabled());

    // Nothing gets through now: not the Back key, not the sound or back button, not a name.
    m = h.mark();
    h.keyBack();
    h.tapNode(game->soundButton);
    h.tapNode(game->answerButtons[1]);
    h.runFrames(1);
    EXPECT_EQ(h.screen<FindTheName>(), game);
    EXPECT_TRUE(h.effectsSince(m).empty());

    h.runFrames(82);  // 83 frames since the tap
    EXPECT_NE(game->answerLabels[0]->color(), tw::Color3B::white());
    h.runFrames(1);
    EXPECT_EQ(game->answerLabels[0]->position(), game->nameCentre);
    EXPECT_EQ(game->answerLabels[0]->color(), tw::Color3B::white());
    EXPECT_TRUE(game->starParticles->isActive());
    EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"particle 2.mp3"});

    h.runFrames(59);
    EXPECT_EQ(game->answered, 0);
    EXPECT_EQ(storedLevel(h), 40);
    m = h.mark();
    h.runFrames(1);  // 2.4 s
    EXPECT_EQ(game->answered, 1);
    EXPECT_EQ(storedLevel(h), 41);
    EXPECT_EQ(levelUp, 1);
    EXPECT_EQ(h.storeRecordsSince(m), (std::vector<std::string>{"set GlobleLevel_3 41", "save"}));
    EXPECT_EQ(h.scenesSince(m), std::vector<std::string>{"FindTheName"});
    FindTheName* next = h.screen<FindTheName>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, game);
    EXPECT_EQ(next->answerEntries[0], 41);
}

// A wrong name shakes with the error sound and counts nothing; a tap during the shake starts
// another one beside it.
TEST(FindTheName, WrongNamesShakeAndCountNothing) {
    GameHarness h(findOptions(3));
    FindTheName* game = enterFind(h);
    ASSERT_NE(game, nullptr);
    tw::Sprite* button = game->answerButtons[2];
    auto m = h.mark();
    h.tapNode(button);
    EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"Wrong_tap.mp3"});
    h.runSeconds(0.5);  // half-way up the first turn to 5 degrees
    EXPECT_GT(button->rotation(), 0);
    EXPECT_GT(game->answerLabels[2]->rotation(), 0);
    h.tapNode(button);
    EXPECT_EQ(button->numberOfRunningActions(), 2);
    EXPECT_EQ(h.effectsSince(m), (std::vector<std::string>{"Wrong_tap.mp3", "Wrong_tap.mp3"}));
    h.runSeconds(1.2);
    EXPECT_EQ(button->numberOfRunningActions(), 0);
    EXPECT_EQ(button->rotation(), 0);
    EXPECT_EQ(button->opacity(), 255);
    EXPECT_EQ(game->answered, 0);
    EXPECT_EQ(storedLevel(h), 3);
    EXPECT_TRUE(h.director().eventDispatcher().isEnabled());
    EXPECT_EQ(h.screen<FindTheName>(), game);
}

// Ten right answers in a row: nine start the next level through a fade, the tenth brings the
// level-complete layer 2.0 s after "done.mp3".
TEST(FindTheName, TheTenthLevelHandsOver) {
    GameHarness h(findOptions(0));
    FindTheName* game = enterFind(h);
    ASSERT_NE(game, nullptr);
    levelUp = 0;
    for (int level = 0; level < 9; ++level) {
        SCOPED_TRACE(level);
        game = h.screen<FindTheName>();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->answerEntries[0], level);
        h.tapNode(game->answerButtons[0]);
        h.runSeconds(2.4 + 1.0 + 0.1);  // the flight, the wait and the fade
        EXPECT_EQ(levelUp, level + 1);
        EXPECT_FALSE(isPushScene);
    }
    game = h.screen<FindTheName>();
    ASSERT_NE(game, nullptr);
    h.tapNode(game->answerButtons[0]);
    h.runSeconds(2.4);
    auto m = h.mark();
    EXPECT_TRUE(isPushScene);
    EXPECT_EQ(levelUp, 10);
    EXPECT_EQ(storedLevel(h), 10);
    h.runFrames(119);
    EXPECT_EQ(h.find<LevelComplete>(), nullptr);
    h.runFrames(1);
    EXPECT_NE(h.find<LevelComplete>(), nullptr);
    EXPECT_EQ(h.screen<FindTheName>(), game);
    EXPECT_TRUE(h.scenesSince(m).empty());
}
