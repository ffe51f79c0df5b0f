// The frame the minigames share, played through the real line games: entering, the stored
// level and its normalisation, the level advance and the hand-over, praise, the buttons and
// the Back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "app/game_state.h"
#include "menus/level_complete.h"
#include "menus/level_scene.h"
#include "minigames/abc/abc.h"
#include "minigames/match_the_shape/match_the_shape.h"
#include "minigames/match_the_spelling/match_the_spelling.h"
#include "minigames/maths/maths.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/line_games.h"

namespace {

using Factory = tw::RefPtr<tw::Scene> (*)();

int storedLevelOf(GameHarness& h, int gameIndex) {
    return h.engine().store().getInt("GlobleLevel_" + std::to_string(gameIndex));
}

// The stored level as a fresh start would read it from disk.
int savedLevelOf(GameHarness& h, int gameIndex) {
    tw::EventLog log;
    tw::KeyValueStore disk(std::make_unique<tw::FileStorage>(h.storeDir()), log);
    return disk.getInt("GlobleLevel_" + std::to_string(gameIndex));
}

// The level a board shows, read off its first right picture ("small_%d.png" of 5L).
int shownLevel(const LineBoard* board) {
    const std::string first = imageTextures(board, LineBoard::kSideRight)[0];
    int picture = -1;
    std::sscanf(first.c_str(), "small_%d.png", &picture);
    return picture / 5;
}

LevelComplete* levelCompleteOver(tw::Layer* game) {
    if (!game) return nullptr;
    for (const auto& child : game->children()) {
        if (auto* lc = dynamic_cast<LevelComplete*>(child.get())) return lc;
    }
    return nullptr;
}

}  // namespace

TEST(MinigameFrame, EnteringAGameSetsItsIndexAndClearsTheHandOver) {
    for (const LineGameCase& game : kLineGames) {
        SCOPED_TRACE(game.name);
        GameHarness h(gameOptions(game.gameIndex, 0));
        h.launch();
        whichLevel = 99;
        isPushScene = true;
        LineBoard* board = enterGame(h, game.createScene);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(whichLevel, game.gameIndex);
        EXPECT_FALSE(isPushScene);
        EXPECT_EQ(board->className(), game.name);
        EXPECT_EQ(h.scenesSince(0).back(), game.name);
    }
}

TEST(MinigameFrame, FrameNodesAndThePhoneSquash) {
    GameHarness h(gameOptions(4, 0));
    LineBoard* board = enterGame(h, &ABC::createScene);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->bgSprite->textureName(), "bg_2.png");
    EXPECT_EQ(board->headerPanel->textureName(), "bg_panel_up.png");
    EXPECT_EQ(board->titleLabel->string(), "Match The Alphabet");
    EXPECT_EQ(board->titleLabel->fontSize(), 55);
    EXPECT_EQ(board->titleLabel->parent(), board->headerPanel);
    EXPECT_EQ(board->soundButton->textureName(), "p_sound_on.png");
    EXPECT_EQ(board->backButton->position(), tw::Vec2(70, 1190 - 55));
    EXPECT_EQ(board->soundButton->position(), tw::Vec2(691, 1190 - 55));
    EXPECT_FLOAT_EQ(board->scaleY(), 0.76f);
    EXPECT_FLOAT_EQ(board->bgSprite->scaleY(), 1.35f);
    EXPECT_EQ(board->doneParticles->localZOrder(), 1000);
    EXPECT_FALSE(board->doneParticles->isActive());
    // The header's anchor at design y 1190 shows just above the top of the screen.
    const tw::Vec2 panelOnScreen = board->convertToWorldSpace(board->headerPanel->position());
    EXPECT_NEAR(panelOnScreen.y, 512 + (1190 - 512) * 0.76f, 0.01f);
}

// Stored level -> level shown and level stored afterwards. ABC steps over the levels it does
// not play; every game starts again at 0 at its wrap value and for values no play can reach.
TEST(MinigameFrame, StoredLevelIsNormalisedAtSetUp) {
    struct Case {
        int gameIndex;
        Factory createScene;
        long long stored;
        int expected;
    };
    const Case cases[] = {
        {4, &ABC::createScene, 0, 0},
        {4, &ABC::createScene, 2, 3},
        {4, &ABC::createScene, 4, 6},
        {4, &ABC::createScene, 5, 6},
        {4, &ABC::createScene, 8, 9},
        {4, &ABC::createScene, 53, 53},
        {4, &ABC::createScene, 54, 0},
        {4, &ABC::createScene, 60, 0},
        {4, &ABC::createScene, 64, 0},
        {4, &ABC::createScene, 65, 0},
        {4, &ABC::createScene, 66, 0},
        {4, &ABC::createScene, -1, 0},
        {4, &ABC::createScene, INT_MAX, 0},
        {2, &MatchTheShape::createScene, 64, 64},
        {2, &MatchTheShape::createScene, 65, 0},
        {2, &MatchTheShape::createScene, 66, 0},
        {2, &MatchTheShape::createScene, -5, 0},
        {0, &MatchTheSpelling::createScene, 17, 17},
        {0, &MatchTheSpelling::createScene, 65, 0},
        {0, &MatchTheSpelling::createScene, 1000000, 0},
        {0, &MatchTheSpelling::createScene, INT_MIN, 0},
    };
    GameHarness h(gameOptions(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE("game " + std::to_string(c.gameIndex) + " stored " + std::to_string(c.stored));
        LineBoard* board = enterAtLevel(h, c.createScene, c.gameIndex, c.stored);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->storedLevel, c.expected);
        EXPECT_EQ(shownLevel(board), c.expected);
        EXPECT_EQ(storedLevelOf(h, c.gameIndex), c.expected);
        // What the game stored was saved.
        EXPECT_EQ(savedLevelOf(h, c.gameIndex), c.expected);
    }
}

TEST(MinigameFrame, MathsNeverReadsItsStoredLevel) {
    for (long long stored : {0LL, 17LL, -4LL, 1000LL}) {
        GameHarness h(gameOptions(6, stored));
        auto m = h.mark();
        enterGame(h, &Maths::createScene);
        EXPECT_EQ(storedLevelOf(h, 6), stored);
        EXPECT_TRUE(h.storeRecordsSince(m).empty());
    }
}

TEST(MinigameFrame, AbcPlaysExactlyItsTwentyThreeLevels) {
    const std::vector<int> played = {0,  1,  3,  6,  7,  9,  11, 13, 15, 25, 26, 31,
                                     32, 38, 40, 41, 42, 44, 47, 49, 50, 51, 53};
    std::set<int> shown;
    GameHarness h(gameOptions(4, 0));
    for (int stored = 0; stored <= 65; ++stored) {
        SCOPED_TRACE(stored);
        // The next played level at or after the stored one, or 0 past the last one.
        auto next = std::lower_bound(played.begin(), played.end(), stored);
        const int expected = next == played.end() ? 0 : *next;
        const int stepped = stepOverLevels(ABC::gameRecord(), stored);
        EXPECT_EQ(stepped >= 54 ? 0 : stepped, expected);
        LineBoard* board = enterAtLevel(h, &ABC::createScene, 4, stored);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->storedLevel, expected);
        shown.insert(board->storedLevel);
    }
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.end()), played);
}

// Levels finished one after another: below the threshold the next level fades in; at the
// threshold "done.mp3" plays and the level-complete layer comes 2.0 s later.
TEST(MinigameFrame, FinishedLevelsAdvanceAndHandOverAtTheThreshold) {
    for (const LineGameCase& game : kLineGames) {
        SCOPED_TRACE(game.name);
        const int start = game.gameIndex == 4 ? 0 : 10;
        GameHarness h(gameOptions(game.gameIndex, start));
        LineBoard* board = enterGame(h, game.createScene);
        ASSERT_NE(board, nullptr);
        levelUp = 0;
        BoardDriver driver(h);
        for (int finished = 1; finished <= game.threshold; ++finished) {
            SCOPED_TRACE(finished);
            const int storedBefore = storedLevelOf(h, game.gameIndex);
            auto m = h.mark();
            driver.playLevel(0);
            EXPECT_EQ(board->matchedCount, board->rowCount);
            // The advanced level is stored and saved before the next level reads it (ABC's
            // next set-up may then step it further).
            const auto writes = h.storeRecordsSince(m);
            const std::string advanced = "set GlobleLevel_" + std::to_string(game.gameIndex) + " " +
                                         std::to_string(storedBefore + 1);
            ASSERT_GE(writes.size(), 2u);
            EXPECT_EQ(writes[0], advanced);
            EXPECT_EQ(writes[1], "save");
            EXPECT_EQ(levelUp, finished);
            const auto effects = h.effectsSince(m);
            const bool handOver = finished == game.threshold;
            EXPECT_EQ(std::count(effects.begin(), effects.end(), "done.mp3"), handOver ? 1 : 0);
            EXPECT_EQ(isPushScene, handOver);
            h.runFrames(1);
            if (!handOver) {
                // A fresh scene of the same game, already running; the old one fades out.
                LineBoard* next = driver.board();
                ASSERT_NE(next, nullptr);
                EXPECT_NE(next, board);
                EXPECT_EQ(next->className(), game.name);
                EXPECT_EQ(next->matchedCount, 0);
                h.runSeconds(1.0);
                board = next;
            }
        }
        // The hand-over: the game stays, ignores touches, and the layer arrives at 2.0 s.
        EXPECT_EQ(driver.board(), board);
        EXPECT_TRUE(board->doneParticles->isActive());
        h.runFrames(118);
        EXPECT_EQ(levelCompleteOver(board), nullptr);
        h.runFrames(1);
        LevelComplete* lc = levelCompleteOver(board);
        ASSERT_NE(lc, nullptr);
        EXPECT_EQ(lc->localZOrder(), 1000);
    }
}

TEST(MinigameFrame, TouchesAreIgnoredWhileTheHandOverIsPending) {
    GameHarness h(gameOptions(4, 0));
    LineBoard* board = enterGame(h, &ABC::createScene);
    levelUp = 4;
    BoardDriver driver(h);
    driver.playLevel(0);
    ASSERT_TRUE(isPushScene);
    auto m = h.mark();
    h.tapNode(board->soundButton);
    h.tapNode(board->backButton);
    h.runFrames(30);
    EXPECT_TRUE(h.effectsSince(m).empty());
    EXPECT_TRUE(SFX);
    EXPECT_EQ(driver.board(), board);
}

TEST(MinigameFrame, BackKeyWhileTheHandOverIsPendingLeavesAtOnce) {
    GameHarness h(gameOptions(4, 0));
    ASSERT_NE(enterGame(h, &ABC::createScene), nullptr);
    levelUp = 4;
    BoardDriver(h).playLevel(0);
    ASSERT_TRUE(isPushScene);
    h.runFrames(60);
    auto m = h.mark();
    h.keyBack();
    EXPECT_EQ(h.scenesSince(m), std::vector<std::string>{"LevelScene"});
    EXPECT_NE(h.screen<LevelScene>(), nullptr);
    EXPECT_FALSE(h.director().isInTransition());
    // The finished level already counts; the dropped hand-over never shows.
    EXPECT_EQ(storedLevelOf(h, 4), 1);
    h.runSeconds(3.0);
    EXPECT_EQ(h.find<LevelComplete>(), nullptr);
}

TEST(MinigameFrame, BackKeyAndBackButtonLeadToThePicker) {
    {
        GameHarness h(gameOptions(2, 0));
        enterGame(h, &MatchTheShape::createScene);
        auto m = h.mark();
        h.engine().director().eventDispatcher().keyReleased(5);  // not the Back key
        EXPECT_TRUE(h.scenesSince(m).empty());
        h.keyBack();
        EXPECT_EQ(h.scenesSince(m), std::vector<std::string>{"LevelScene"});
    }
    {
        GameHarness h(gameOptions(2, 0));
        LineBoard* board = enterGame(h, &MatchTheShape::createScene);
        auto m = h.mark();
        h.tapNode(board->backButton);
        EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"tap button.mp3"});
        h.runFrames(1);
        EXPECT_EQ(h.scenesSince(m), std::vector<std::string>{"LevelScene"});
        EXPECT_TRUE(h.director().isInTransition());
        h.runSeconds(1.0);
        EXPECT_FALSE(h.director().isInTransition());
        EXPECT_NE(h.screen<LevelScene>(), nullptr);
    }
}

TEST(MinigameFrame, SoundButtonSwitchesAndIgnoresTapsForItsPulse) {
    GameHarness h(gameOptions(0, 0));
    LineBoard* board = enterGame(h, &MatchTheSpelling::createScene);
    auto m = h.mark();
    h.tapNode(board->soundButton);
    EXPECT_FALSE(SFX);
    EXPECT_EQ(board->soundButton->textureName(), "p_sound_off.png");
    EXPECT_EQ(h.engine().audio().effectsVolume(), 0.0f);
    EXPECT_EQ(h.engine().audio().backgroundMusicVolume(), 0.0f);
    // The effects alone: music and words keep their own settings.
    EXPECT_EQ(h.storeRecordsSince(m), (std::vector<std::string>{"set SFXOnOff false", "save"}));
    EXPECT_TRUE(MUSIC);
    EXPECT_FALSE(MinigameFrame::voiceOn());
    EXPECT_TRUE(h.effectsSince(m).empty());  // switching off plays nothing
    // Busy for exactly 0.9 s.
    h.runFrames(53);
    h.tapNode(board->soundButton);
    EXPECT_FALSE(SFX);
    h.runFrames(1);
    m = h.mark();
    h.tapNode(board->soundButton);
    EXPECT_TRUE(SFX);
    EXPECT_EQ(board->soundButton->textureName(), "p_sound_on.png");
    EXPECT_EQ(h.engine().audio().effectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(h.engine().audio().backgroundMusicVolume(), 0.3f);
    EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"tap button.mp3"});
    EXPECT_EQ(h.storeRecordsSince(m), (std::vector<std::string>{"set SFXOnOff true", "save"}));
    EXPECT_TRUE(MinigameFrame::voiceOn());
}

// With every draw even, each call may praise: the background's 2 s cool-down alone decides.
TEST(MinigameFrame, CheerPlaysAtMostOncePerTwoSeconds) {
    GameHarness h(gameOptions(4, 0));
    LineBoard* board = enterGame(h, &ABC::createScene);
    ASSERT_NE(board, nullptr);
    h.engine().random().inject([] { return 0u; });
    BoardDriver driver(h);
    auto m = h.mark();
    driver.joinWithPartner(LineBoard::kSideLeft, 0, 6);
    EXPECT_EQ(h.effectsSince(m),
              (std::vector<std::string>{"tap button.mp3", "particle 2.mp3", "apprication_1.mp3"}));
    EXPECT_EQ(board->bgSprite->opacity(), 254);
    // The next drop lands 119 frames later: still cooling down.
    h.runFrames(113);
    m = h.mark();
    driver.joinWithPartner(LineBoard::kSideLeft, 1, 6);
    EXPECT_EQ(countPraise(h.effectsSince(m)), 0);
    // One frame later the 2.0 s are over.
    m = h.mark();
    driver.joinWithPartner(LineBoard::kSideRight, board->rowCount - 1, 1);
    EXPECT_EQ(countPraise(h.effectsSince(m)), 1);
}

TEST(MinigameFrame, CheerPraisesOnlyWhenTheDrawIsEven) {
    GameHarness h(gameOptions(4, 0));
    LineBoard* board = enterGame(h, &ABC::createScene);
    ASSERT_NE(board, nullptr);
    h.engine().random().inject([] { return 1u; });
    auto m = h.mark();
    BoardDriver(h).joinWithPartner(LineBoard::kSideLeft, 0);
    EXPECT_EQ(countPraise(h.effectsSince(m)), 0);
    EXPECT_EQ(board->bgSprite->opacity(), 255);
}

TEST(MinigameFrame, CheerPraisesAboutHalfOfTheRightDrops) {
    int calls = 0;
    int praised = 0;
    std::set<std::string> sounds;
    GameHarness h(gameOptions(4, 0));
    for (int level = 0; level < 40; ++level) {
        LineBoard* board = enterGame(h, &ABC::createScene);
        ASSERT_NE(board, nullptr);
        BoardDriver driver(h);
        for (int k = 0; k < board->rowCount - 1; ++k) {
            auto m = h.mark();
            driver.joinWithPartner(LineBoard::kSideLeft, k);
            for (const auto& e : h.effectsSince(m)) {
                if (e.rfind("apprication_", 0) == 0) sounds.insert(e);
            }
            praised += countPraise(h.effectsSince(m));
            ++calls;
            h.runFrames(121);  // past the cool-down
        }
    }
    ASSERT_EQ(calls, 160);
    // Binomial(160, 1/2): mean 80, sd about 6.3.
    EXPECT_GT(praised, 55);
    EXPECT_LT(praised, 105);
    EXPECT_EQ(sounds.size(), 7u);  // apprication_1 .. apprication_7 all occur
}

// The random-order helper as Match the Pair uses it: a second half filled above a first one.
TEST(MinigameFrame, GenerateRandFillsPermutationsOfItsRange) {
    GameHarness h(gameOptions(4, 0));
    h.launch();
    auto layer = tw::makeRef<ABC>();  // not set up: only its arrays are used
    for (int round = 0; round < 50; ++round) {
        layer->generateRand1(0, 4);
        layer->generateRand1(5, 9);
        std::vector<int> first(layer->randOrder1, layer->randOrder1 + 5);
        std::vector<int> second(layer->randOrder1 + 5, layer->randOrder1 + 10);
        std::sort(first.begin(), first.end());
        std::sort(second.begin(), second.end());
        EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(second, (std::vector<int>{5, 6, 7, 8, 9}));
    }
    // An empty range changes nothing; a range past the array is cut to it.
    layer->randOrder2[0] = 42;
    layer->generateRand2(3, 2);
    EXPECT_EQ(layer->randOrder2[0], 42);
    layer->generateRand3(0, 100);
    std::vector<int> all(layer->randOrder3, layer->randOrder3 + MinigameFrame::kRandCapacity);
    std::sort(all.begin(), all.end());
    for (int i = 0; i < MinigameFrame::kRandCapacity; ++i) EXPECT_EQ(all[i], i);
    // Entries below `first` already holding values of the range would never let the draw end;
    // the helper still finishes with a permutation.
    for (int i = 0; i < 3; ++i) layer->randOrder2[i] = 4 + i;
    layer->generateRand2(3, 7);
    std::vector<int> tail(layer->randOrder2 + 3, layer->randOrder2 + 8);
    std::sort(tail.begin(), tail.end());
    EXPECT_EQ(tail, (std::vector<int>{3, 4, 5, 6, 7}));
}
