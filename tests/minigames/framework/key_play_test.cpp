// Every game played without a touch screen: one level of each by keys alone and by one switch
// alone (the scan at its default pace), a line started by a key and let go by Escape, the voice
// saying a focused item as a touch on it would, the level-complete layer by keys, and a monkey
// of random keys that finds no crash and no screen where the keys can do nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/switch_settings.h"
#include "menus/level_complete.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/play_level.h"
#include "tests/support/focus_driver.h"

namespace {

using tw::InputKey;

HarnessOptions keyOptions(int gameIndex, PlayBy by) {
    HarnessOptions options = gameOptions(gameIndex, 0);
    options.ensureAssets.push_back("Wrong_tap.mp3");
    options.ensureAssets.push_back("flip_card.mp3");
    if (by == PlayBy::OneSwitch) {
        // The setting as the corner stores it; the pace is left at its default.
        std::string& json = *options.storeJson;
        json.erase(json.rfind('}'));
        json += ", \"" + std::string(kKeySwitchMode) + "\": 1}";
    }
    return options;
}

// Chooses the right answers of the running level by the focus alone.
void playLevelByFocus(GameHarness& h, PlayBy by) {
    tw::Layer* layer = h.runningLayer();
    if (auto* board = dynamic_cast<LineBoard*>(layer)) {
        BoardDriver driver(h);
        for (int k = 0; k < board->rowCount; ++k) {
            chooseItem(h, board->leftItems[k], by);
            chooseItem(h, board->rightItems[driver.partnerOf(LineBoard::kSideLeft, k)], by);
        }
    } else if (auto* fill = dynamic_cast<FillTheBlank*>(layer)) {
        chooseItem(h, fill->answerButtons[0], by);
        chooseItem(h, fill->answerButtons[1], by);
    } else if (auto* find = dynamic_cast<FindTheName*>(layer)) {
        chooseItem(h, find->answerButtons[0], by);
    } else if (auto* pairs = dynamic_cast<MemoryView*>(layer)) {
        for (int i = 0; i < pairs->pairCount; ++i) {
            // As finishLevel paces it: the last pair after the earlier pairs' checks.
            if (i + 1 == pairs->pairCount) h.runSeconds(3.0);
            const int k = pairs->randOrder[i];
            chooseItem(h, pairs->face(1, k), by);
            chooseItem(h, pairs->face(2, k), by);
        }
    } else {
        ADD_FAILURE() << "no game is running";
    }
}

class PlayEachGame : public ::testing::TestWithParam<GameScene> {};

TEST_P(PlayEachGame, OneLevelByKeysAlone) {
    const GameScene& game = GetParam();
    GameHarness h(keyOptions(game.gameIndex, PlayBy::Keys));
    enterGame(h, game.createScene);
    levelUp = 0;
    const size_t m = h.mark();
    const int stored = h.engine().store().getInt(globleLevelKey(game.gameIndex));
    playLevelByFocus(h, PlayBy::Keys);
    h.runSeconds(4.0);
    EXPECT_EQ(levelUp, 1);
    // Stored as a finger's play stores it: the next level, not merely some change.
    EXPECT_GT(h.engine().store().getInt(globleLevelKey(game.gameIndex)), stored);
    const std::vector<std::string> scenes = h.scenesSince(m);
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), h.runningLayer()->className()), scenes.end())
        << "the next level did not start";
}

TEST_P(PlayEachGame, OneLevelByOneSwitchAtTheDefaultPace) {
    const GameScene& game = GetParam();
    GameHarness h(keyOptions(game.gameIndex, PlayBy::OneSwitch));
    enterGame(h, game.createScene);
    ASSERT_EQ(h.director().focus().scanMode(), tw::ScanMode::OneSwitch);
    ASSERT_EQ(h.director().focus().scanSeconds(), 2.0);
    levelUp = 0;
    const double start = h.time();
    playLevelByFocus(h, PlayBy::OneSwitch);
    const double answered = h.time();
    h.runSeconds(4.0);
    EXPECT_EQ(levelUp, 1);
    // What the README reports: how long the level takes by one switch at 2.0 s a step.
    std::printf("%s by one switch: %.1f s\n", game.name, answered - start);
    RecordProperty("seconds_by_one_switch", std::to_string(answered - start));
}

INSTANTIATE_TEST_SUITE_P(KeyPlay, PlayEachGame, ::testing::ValuesIn(kGameScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// The item whose focus is compared with a finger going down on it, per game.
tw::Node* spokenItem(tw::Layer* layer) {
    if (auto* board = dynamic_cast<LineBoard*>(layer)) return board->leftItems[0];
    if (auto* fill = dynamic_cast<FillTheBlank*>(layer)) return fill->wordPicture;
    if (auto* find = dynamic_cast<FindTheName*>(layer)) return find->wordPicture;
    return nullptr;
}

class SpeakEachGame : public ::testing::TestWithParam<GameScene> {};

TEST_P(SpeakEachGame, TheFocusLandingSaysWhatAFingerOnTheItemSays) {
    const GameScene& game = GetParam();
    GameHarness h(keyOptions(game.gameIndex, PlayBy::Keys));
    enterGame(h, game.createScene);
    h.runSeconds(4.0);  // past the instruction
    tw::Node* item = spokenItem(h.runningLayer());
    if (!item) {
        // Match the Pair: a face-down card says nothing, as its picture is the answer.
        auto* pairs = h.screen<MemoryView>();
        ASSERT_NE(pairs, nullptr);
        const size_t m = h.mark();
        ASSERT_TRUE(tabTo(h, pairs->face(1, pairs->randOrder[0])));
        h.runSeconds(1.0);
        EXPECT_TRUE(h.voiceSince(m).empty());
        return;
    }
    // Each landing on the way says its own item; the last one's words are compared.
    ASSERT_TRUE(waitUntilInPlay(h, item));
    size_t byFocus = h.mark();
    for (int i = 0; i < 40 && h.director().focus().focused() != item; ++i) {
        byFocus = h.mark();
        pressKey(h, InputKey::Tab);
    }
    ASSERT_EQ(h.director().focus().focused(), item);
    h.runSeconds(2.5);
    const std::vector<std::string> focusWords = h.voiceSince(byFocus);
    const size_t byFinger = h.mark();
    h.down(item->parent(), item->position(), 3);
    h.runFrames(1);
    h.cancel(item->parent(), item->position(), 3);
    h.runSeconds(2.5);
    EXPECT_FALSE(focusWords.empty());
    EXPECT_EQ(focusWords, h.voiceSince(byFinger));
}

INSTANTIATE_TEST_SUITE_P(KeyPlay, SpeakEachGame, ::testing::ValuesIn(kGameScenes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyPlay, EscapeLetsAStartedLineGoLikeAReleaseThatJoinsNothing) {
    GameHarness h(keyOptions(kGameScenes[6].gameIndex, PlayBy::Keys));
    LineBoard* board = enterGame(h, kGameScenes[6].createScene);
    ASSERT_NE(board, nullptr);
    chooseItem(h, board->leftItems[0]);
    EXPECT_EQ(board->selectedSide, LineBoard::kSideLeft);
    // The line follows the focus to the other column.
    ASSERT_TRUE(tabTo(h, board->rightItems[0]));
    const int line = board->dragLine;
    ASSERT_GE(line, 0);
    EXPECT_GT(board->lines[line]->scaleY(), 100.0f);
    const size_t m = h.mark();
    pressKey(h, InputKey::Escape);
    EXPECT_EQ(board->selectedSide, LineBoard::kSideNone);
    EXPECT_EQ(board->matchedCount, 0);
    EXPECT_EQ(board->lines[line]->scaleY(), 0.0f);
    EXPECT_EQ(h.director().focus().focused(), board->leftItems[0]);
    // Still the game: Escape with a line started is no Back key.
    EXPECT_EQ(h.screen<LineBoard>(), board);
    for (const std::string& effect : h.effectsSince(m)) EXPECT_NE(effect, "particle 2.mp3");
    pressKey(h, InputKey::Escape);
    h.runFrames(2);
    EXPECT_EQ(h.screen<LineBoard>(), nullptr);
}

TEST(KeyPlay, TheLevelCompleteLayerContinuesByKeys) {
    GameHarness h(keyOptions(kGameScenes[6].gameIndex, PlayBy::Keys));
    enterGame(h, kGameScenes[6].createScene);
    levelUp = 0;
    LevelComplete* done = nullptr;
    for (int level = 0; level < 3 && !done; ++level) {
        playLevelByFocus(h, PlayBy::Keys);
        h.runSeconds(4.0);
        done = h.find<LevelComplete>();
    }
    ASSERT_NE(done, nullptr);
    // Only the layer's buttons are in play over the finished game.
    EXPECT_FALSE(inPlay(h, h.screen<LineBoard>()->backButton));
    const size_t m = h.mark();
    chooseItem(h, done->choiceButtons[1]);
    h.runSeconds(2.0);
    const std::vector<std::string> scenes = h.scenesSince(m);
    EXPECT_EQ(scenes, std::vector<std::string>{"Maths"});
}

// Random keys from the splash on, through whatever screens they lead to, with the keys alone and
// with the one-switch scan running under them. Between bursts, some item must be choosable
// within a few seconds on every screen the keys reach.
class Monkey : public ::testing::TestWithParam<PlayBy> {};

TEST_P(Monkey, RandomKeysFindNoStuckScreen) {
    GameHarness h(keyOptions(0, GetParam()));
    ASSERT_TRUE(h.launch());
    const InputKey keys[] = {InputKey::Tab,   InputKey::ShiftTab, InputKey::Enter,
                             InputKey::Space, InputKey::Left,     InputKey::Right,
                             InputKey::Up,    InputKey::Down,     InputKey::Escape,
                             InputKey::PadA,  InputKey::PadB,     InputKey::PadUp};
    std::mt19937 random(29);
    std::vector<std::string> seen;
    for (int burst = 0; burst < 60; ++burst) {
        for (int i = 0; i < 25; ++i) {
            InputKey key = keys[random() % std::size(keys)];
            // Escape less often, so the keys get deep into the games as well.
            if (key == InputKey::Escape && random() % 4 != 0) key = InputKey::Enter;
            h.director().focus().keyPressed(key);
            h.runFrames(static_cast<int>(random() % 30));
        }
        tw::Layer* layer = h.runningLayer();
        ASSERT_NE(layer, nullptr);
        const std::string screen = layer->className();
        if (std::find(seen.begin(), seen.end(), screen) == seen.end()) seen.push_back(screen);
        bool choosable = false;
        for (int f = 0; f < 8 * 60 && !choosable; ++f) {
            choosable = !h.director().focus().itemsInPlay().empty();
            if (!choosable) h.runFrames(1);
        }
        EXPECT_TRUE(choosable) << "nothing to choose on " << screen << " after burst " << burst;
    }
    // The keys got past the menus.
    EXPECT_GE(seen.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(KeyPlay, Monkey, ::testing::Values(PlayBy::Keys, PlayBy::OneSwitch),
                         [](const auto& info) {
                             return std::string(info.param == PlayBy::Keys ? "Keys" : "OneSwitch");
                         });

}  // namespace
