// The registry of minigame scene factories: filled from the one list of games, and refusing
// (with one error line) an index the list does not have.
#include "app/minigame_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_progress.h"
#include "app/game_state.h"
#include "tests/support/game_harness.h"

namespace {

tw::RefPtr<tw::Scene> emptyScene() { return tw::Scene::create(); }

// Tries the index just below the list and the first two beyond it.
TEST(MinigameFactory, IndexOutsideTheListIsRefusedWithOneErrorLine) {
    clearMinigameFactories();
    for (const int index : {-1, kGameCount, kGameCount + 1}) {
        SCOPED_TRACE(index);
        // The capture surrounds the registration alone, so the lookups further down add nothing to
        // the line count.
        testing::internal::CaptureStderr();
        setMinigameFactory(index, &emptyScene);
        const std::string err = testing::internal::GetCapturedStderr();
        // The space after the number ends the match, so 7 would not be found inside 70.
        EXPECT_NE(err.find("game index " + std::to_string(index) + " "), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(hasMinigameFactory(index));
        EXPECT_EQ(createMinigameScene(index), nullptr);
    }
    // A refused index must not have landed in a valid slot either; this relies on the registry
    // having been cleared at the start.
    for (int index = 0; index < kGameCount; ++index) EXPECT_FALSE(hasMinigameFactory(index));
}

TEST(MinigameFactory, IndexOfTheListIsRegisteredSilently) {
    clearMinigameFactories();
    testing::internal::CaptureStderr();
    setMinigameFactory(kGameCount - 1, &emptyScene);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(hasMinigameFactory(kGameCount - 1));
    EXPECT_FALSE(hasMinigameFactory(0));
    // The registry outlives the test, so the empty scene is taken out again.
    clearMinigameFactories();
}

// The layer class of each game as game_list.h names it, by game index.
const char* const kListedClass[] = {
#define TW_GAME(index, constant, folder, Class) #Class,
#include "app/game_list.h"
};

// The picker's icon, the level-complete layer's continue button and a game's own next level
// all make the game through its game index.
TEST(MinigameFactory, LaunchRegistersEveryListedGameUnderItsIndex) {
    ASSERT_EQ(std::size(kListedClass), static_cast<size_t>(kGameCount));
    EXPECT_EQ(kGameMatchTheSpelling, 0);
    EXPECT_EQ(kGameMaths, 6);
    GameHarness h;
    ASSERT_TRUE(h.launch());
    for (int index = 0; index < kGameCount; ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(hasMinigameFactory(index));
        auto scene = createMinigameScene(index);
        ASSERT_NE(scene, nullptr);
        const size_t m = h.mark();
        h.show(scene);
        ASSERT_NE(h.runningLayer(), nullptr);
        EXPECT_EQ(h.runningLayer()->className(), kListedClass[index]);
        EXPECT_EQ(h.scenesSince(m), std::vector<std::string>{kListedClass[index]});
        EXPECT_EQ(whichLevel, index);
    }
}

// The corner's name, progress and start-over come from whatever the game registered, so a game
// added to the list needs nothing in app/ besides its line.
TEST(GameRecordTable, ProgressAndStartOverFollowTheRegisteredRecord) {
    struct Case {
        const char* name;
        int wrap, step, stored, level, levelCount;
        const char* extraKey;
    };
    const Case cases[] = {
        {"Steps of four", 40, 4, 12, 4, 10, nullptr},   {"Wrap itself", 40, 4, 40, 1, 10, nullptr},
        {"Negative stored", 30, 1, -3, 1, 30, nullptr}, {"Without an end", -1, 1, 7, 7, 0, nullptr},
        {"Keeps a board", 30, 1, 5, 6, 30, "MyBoard"},
    };
    GameHarness h;
    tw::KeyValueStore& store = h.engine().store();
    const int last = kGameCount - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearMinigameFactories();
        EXPECT_EQ(gameDisplayName(last), "");
        GameRecord record;
        record.displayName = c.name;
        record.wrapValue = c.wrap;
        record.levelStep = c.step;
        record.extraLevelKey = c.extraKey;
        setGameRecord(last, record);
        EXPECT_EQ(gameDisplayName(last), c.name);
        EXPECT_EQ(gameRecord(last).gameIndex, last);
        store.setInt(globleLevelKey(last), c.stored);
        store.setInt("MyBoard", 3);
        const GameProgress p = gameProgress(last, store);
        EXPECT_EQ(p.level, c.level);
        EXPECT_EQ(p.levelCount, c.levelCount);
        startGameOver(last, store);
        EXPECT_EQ(store.getInt(globleLevelKey(last), -1), 0);
        EXPECT_EQ(store.getInt("MyBoard"), c.extraKey != nullptr ? 0 : 3);
    }
    clearMinigameFactories();
}

}  // namespace
