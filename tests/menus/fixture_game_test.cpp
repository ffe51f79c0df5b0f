// The tests' fixture game, added after the shipped ones, is played from every screen that lists
// the games, reading nothing but its record: the picker's second page, the level-complete layer
// that follows its second level, and the first launch's defaults.
#include "tests/support/fixture_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "menus/level_complete.h"
#include "menus/level_scene.h"
#include "tests/support/game_harness.h"

namespace {

HarnessOptions withFixture() {
    HarnessOptions o;
    o.ensureAssets = kMenuAssets;
    o.addFixtureGame = true;
    return o;
}

// Taps the star and lets the frame start whatever follows the level.
void finishLevel(GameHarness& h) {
    auto* game = h.screen<FixtureGame>();
    ASSERT_NE(game, nullptr);
    h.runSeconds(1.0);  // the set-up's touch lock
    h.tapNode(game->star);
    h.runSeconds(3.0);
}

TEST(FixtureGame, PlaysFromThePickersSecondPageOnToTheLevelCompleteLayerAndBack) {
    GameHarness h(withFixture());
    ASSERT_TRUE(h.launch());
    h.runSeconds(2.0);
    ASSERT_EQ(gameCount(), kGameCount + 1);
    whichLevel = kFixtureGameIndex;
    h.show(LevelScene::createScene());
    auto* picker = h.screen<LevelScene>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->gameIcons.size(), static_cast<size_t>(gameCount()));
    tw::Sprite* icon = picker->gameIcons[kFixtureGameIndex];
    EXPECT_EQ(icon->textureName(), FixtureGame::gameInfo().icon);
    // On the second page (the picker opened there), beside Maths.
    EXPECT_EQ(icon->position().y, picker->gameIcons[kGameMaths]->position().y);
    EXPECT_GT(icon->position().x, picker->gameIcons[kGameMaths]->position().x);
    h.runSeconds(1.0);
    size_t mark = h.mark();
    h.tapNode(icon);
    h.runSeconds(2.5);
    EXPECT_EQ(h.scenesSince(mark), std::vector<std::string>{"FixtureGame"});

    // Level 0, then level 1, which hands over to the level-complete layer (threshold 2).
    const tw::KeyValueStore& store = h.engine().store();
    finishLevel(h);
    EXPECT_EQ(store.getInt("GlobleLevel_7"), 1);
    finishLevel(h);
    EXPECT_EQ(store.getInt("GlobleLevel_7"), 2);
    auto* complete = h.find<LevelComplete>();
    ASSERT_NE(complete, nullptr);
    h.runSeconds(3.0);  // its buttons come in and its touch lock ends
    mark = h.mark();
    h.tapNode(complete->choiceButtons[1]);
    h.runSeconds(2.0);
    EXPECT_EQ(h.scenesSince(mark), std::vector<std::string>{"FixtureGame"});
    auto* game = h.screen<FixtureGame>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->storedLevel, 2);
    // Its last level wraps to the first.
    finishLevel(h);
    EXPECT_EQ(store.getInt("GlobleLevel_7"), 0);
}

TEST(FixtureGame, FirstLaunchWritesItsLevelAfterTheShippedGamesEleven) {
    GameHarness h(withFixture());
    ASSERT_TRUE(h.launch());
    std::vector<std::string> writes = {"set Launch true",   "save", "set MusicOnOff true", "save",
                                       "set SFXOnOff true", "save", "set MemoryLevel 0",   "save"};
    for (int i = 0; i <= kFixtureGameIndex; ++i) {
        writes.push_back("set GlobleLevel_" + std::to_string(i) + " 0");
        writes.push_back("save");
    }
    EXPECT_EQ(h.storeRecordsSince(0), writes);
}

}  // namespace
