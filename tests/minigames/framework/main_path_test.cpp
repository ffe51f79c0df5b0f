// The main path through all seven games, played by touches: levels finished one after another,
// the level-complete layer's continue button, and the child's Back while a finished level's
// delayed end is still on its way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_state.h"
#include "menus/level_complete.h"
#include "menus/level_scene.h"
#include "minigames/abc/abc.h"
#include "minigames/fill_the_blank/fill_the_blank.h"
#include "minigames/find_the_name/find_the_name.h"
#include "minigames/match_the_pair/match_the_pair.h"
#include "minigames/match_the_shape/match_the_shape.h"
#include "minigames/match_the_spelling/match_the_spelling.h"
#include "minigames/maths/maths.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/play_level.h"

namespace {

struct GameCase : GameScene {
    int threshold;
    int levelStep;
};

constexpr GameCase kGames[] = {
    {kGameScenes[0], 5, 1},  {kGameScenes[1], 7, 1}, {kGameScenes[2], 5, 1},
    {kGameScenes[3], 10, 1}, {kGameScenes[4], 5, 1}, {kGameScenes[5], 2, 10},
    {kGameScenes[6], 3, 1},
};

const GameCase& gameCase(int gameIndex) { return kGames[gameIndex]; }

HarnessOptions pathOptions(int gameIndex, long long level) {
    HarnessOptions options = gameOptions(gameIndex, level);
    options.ensureAssets.push_back("Wrong_tap.mp3");
    options.ensureAssets.push_back("flip_card.mp3");
    return options;
}

// Enters the game as the picker does (levelUp back to 0) and waits until touches are on.
MinigameFrame* enter(GameHarness& h, const GameCase& game) {
    enterGame(h, game.createScene);
    levelUp = 0;
    return h.screen<MinigameFrame>();
}

int stored(GameHarness& h, int gameIndex) {
    return h.engine().store().getInt(globleLevelKey(gameIndex));
}

// The level a set-up shows after `finished`: ABC steps over the levels it never plays.
int nextShownLevel(const GameCase& game, int finished) {
    const int next = finished + game.levelStep;
    return stepOverLevels(gameRecord(game.gameIndex), next);
}

// Long enough for every delayed end (2.7 s at most), the 1.0 s fade and touches coming on.
constexpr double kToNextBoard = 4.0;

// Finishes `levels` levels; none may bring the level-complete layer.
void finishLevelsBelowTheThreshold(GameHarness& h, int levels) {
    for (int n = 0; n < levels; ++n) {
        SCOPED_TRACE(n);
        finishLevel(h);
        h.runSeconds(kToNextBoard);
        ASSERT_EQ(h.find<LevelComplete>(), nullptr);
        ASSERT_NE(h.screen<MinigameFrame>(), nullptr);
    }
}

}  // namespace

// The continued game starts at the level after the one just finished, the tap is taken once
// (the finished game under the layer never sees it), and the next layer comes after the full
// threshold again.
TEST(MainPath, ContinueStartsTheLevelAfterTheOneFinishedAndCountsAFullRound) {
    for (const GameCase& game : kGames) {
        SCOPED_TRACE(game.name);
        GameHarness h(pathOptions(game.gameIndex, 0));
        ASSERT_NE(enter(h, game), nullptr);
        finishLevelsBelowTheThreshold(h, game.threshold - 1);
        MinigameFrame* last = h.screen<MinigameFrame>();
        ASSERT_NE(last, nullptr);
        const int finished = game.gameIndex == 6 ? stored(h, 6) : last->storedLevel;
        finishLevel(h);
        // Find the Name's name flies for 2.4 s before the 2.0 s wait for the layer.
        h.runSeconds(kToNextBoard + 1.0);
        auto* complete = h.find<LevelComplete>();
        ASSERT_NE(complete, nullptr);
        EXPECT_EQ(levelUp, 0);
        const int storedBeforeTap = stored(h, game.gameIndex);
        h.runSeconds(2.0);  // both buttons have popped up

        const size_t m = h.mark();
        h.tapNode(complete->choiceButtons[1]);
        h.runSeconds(1.5);
        EXPECT_EQ(h.scenesSince(m), std::vector<std::string>{game.name});
        auto* next = h.screen<MinigameFrame>();
        ASSERT_NE(next, nullptr);
        // Only the set-up's own normalisation touched the stored level after the tap.
        EXPECT_EQ(stored(h, game.gameIndex),
                  stepOverLevels(gameRecord(game.gameIndex), storedBeforeTap));
        if (game.gameIndex == 6) {
            EXPECT_EQ(stored(h, 6), finished + 1);
        } else {
            EXPECT_EQ(next->storedLevel, nextShownLevel(game, finished));
        }
        EXPECT_EQ(levelUp, 0);

        finishLevelsBelowTheThreshold(h, game.threshold - 1);
        finishLevel(h);
        h.runSeconds(kToNextBoard + 1.0);
        EXPECT_NE(h.find<LevelComplete>(), nullptr);
    }
}

// Once the child has pressed Back, the level's delayed end may still count the level (once, and
// saved) but never takes the child anywhere else, never brings the level-complete layer and
// never switches off the picker's input. Find the Name is not here: from its right name to the
// next scene its input is off, so neither the back button nor the Back key reaches it.
TEST(MainPath, BackWhileTheLevelsEndIsOnItsWayLeadsToThePicker) {
    struct Case {
        int gameIndex;
        bool atThreshold;  // the level's end brings the level-complete layer
        bool backKey;      // the Back key, else the back button
        double delay;      // from the last right answer to the back press
    };
    const Case cases[] = {
        {1, false, false, 1.5},
        {1, false, true, 1.5},
        {1, true, false, 1.5},
        {1, true, true, 1.9},
        {5, false, false, 2.0},
        {5, false, true, 2.0},
        {5, true, false, 2.5},
        {5, true, true, 0.5},
        // The line games wait 2.0 s for the layer with every touch ignored; the Back key leaves.
        {0, true, true, 1.0},
        {2, true, true, 1.9},
        {4, true, true, 0.1},
        {6, true, true, 1.5},
    };
    for (const Case& k : cases) {
        const GameCase& game = gameCase(k.gameIndex);
        SCOPED_TRACE(std::string(game.name) + (k.atThreshold ? " at the threshold" : "") +
                     (k.backKey ? " Back key " : " back button ") + std::to_string(k.delay));
        GameHarness h(pathOptions(game.gameIndex, 20));
        MinigameFrame* frame = enter(h, game);
        ASSERT_NE(frame, nullptr);
        if (k.atThreshold) levelUp = game.threshold - 1;
        const int before = stored(h, game.gameIndex);
        const int memoryBefore = h.engine().store().getInt(kKeyMemoryLevel);

        finishLevel(h);
        h.runSeconds(k.delay);
        const size_t m = h.mark();
        if (k.backKey) {
            h.keyBack();
        } else {
            h.tapNode(frame->backButton);
        }
        h.runSeconds(4.0);

        EXPECT_EQ(h.scenesSince(m), std::vector<std::string>{"LevelScene"});
        EXPECT_NE(h.screen<LevelScene>(), nullptr);
        EXPECT_EQ(h.find<LevelComplete>(), nullptr);
        EXPECT_TRUE(h.director().eventDispatcher().isEnabled());
        EXPECT_EQ(stored(h, game.gameIndex), before + game.levelStep);
        if (game.gameIndex == 5) {
            EXPECT_EQ(h.engine().store().getInt(kKeyMemoryLevel), memoryBefore + 1);
        }
        // Saved: the file on disk holds the counted level.
        EXPECT_NE(h.storeJson().find("\"" + globleLevelKey(game.gameIndex) +
                                     "\": " + std::to_string(before + game.levelStep)),
                  std::string::npos)
            << h.storeJson();
        EXPECT_EQ(levelUp, 0);
    }
}
