// What a child who cannot read hears, played through touches on the headless clock: each game's
// instruction once per opening, when the fade that brings it in has ended, and again for a tap
// on the title; what each touch says as the finger goes down; and phrases heard whole at a
// child's pace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_state.h"
#include "menus/level_complete.h"
#include "menus/level_scene.h"
#include "minigames/abc/abc.h"
#include "minigames/fill_the_blank/fill_the_blank.h"
#include "minigames/find_the_name/find_the_name.h"
#include "minigames/framework/picture_words.h"
#include "minigames/match_the_pair/match_the_pair.h"
#include "minigames/match_the_shape/match_the_shape.h"
#include "minigames/match_the_spelling/match_the_spelling.h"
#include "minigames/maths/maths.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/voice_log.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kEps = 1e-6;

struct GameCase {
    const char* name;
    int gameIndex;
    int threshold;
    int level;  // the stored level the test plays
};

const GameCase kGames[] = {
    {"MatchTheSpelling", kGameMatchTheSpelling, 5, 2},
    {"FillTheBlank", kGameFillTheBlank, 7, 40},
    {"MatchTheShape", kGameMatchTheShape, 5, 3},
    {"FindTheName", kGameFindTheName, 10, 12},
    {"ABC", kGameABC, 5, 3},
    {"MemoryView", kGameMatchThePair, 2, 20},
    {"Maths", kGameMaths, 3, 0},
};

// Gives every right answer of the running level; returns right after the last one.
void finishLevel(GameHarness& h) {
    tw::Layer* layer = h.runningLayer();
    if (dynamic_cast<LineBoard*>(layer)) {
        BoardDriver(h).playLevel();
    } else if (auto* fill = dynamic_cast<FillTheBlank*>(layer)) {
        h.tapNode(fill->answerButtons[0]);
        h.runFrames(1);
        h.tapNode(fill->answerButtons[1]);
    } else if (auto* find = dynamic_cast<FindTheName*>(layer)) {
        h.tapNode(find->answerButtons[0]);
    } else if (auto* pairs = dynamic_cast<MemoryView*>(layer)) {
        // Each found pair checks the level 2.7 s later: the last pair comes after the others'.
        for (int i = 0; i < pairs->pairCount; ++i) {
            if (i > 0) h.runSeconds(i + 1 == pairs->pairCount ? 3.0 : 0.2);
            const int k = pairs->randOrder[i];
            h.tapNode(pairs->back(1, k));
            h.tapNode(pairs->back(2, k));
        }
    } else {
        ADD_FAILURE() << "no game is running";
    }
}

// Every delayed end (2.7 s at most), the 1.0 s fade, touches on, and the longest opening said.
constexpr double kToNextBoardSaid = 8.0;

// The picker on its page of `game`, its icon tapped; returns when the game's scene starts.
void openFromPicker(GameHarness& h, int game) {
    whichLevel = game;
    h.show(LevelScene::createScene());
    auto* picker = h.screen<LevelScene>();
    ASSERT_NE(picker, nullptr);
    h.tapNode(picker->gameIcons[game]);
    h.runSeconds(1.0);
}

// The clips said since `mark` that are the game's instruction.
int instructionsSince(const GameHarness& h, size_t mark, int game) {
    int n = 0;
    for (const auto& s : clipsSaidSince(h, mark)) n += s.clip == instructionOf(game) ? 1 : 0;
    return n;
}

// What an opening says: the instruction, and for Find the Name its question after it.
std::vector<std::string> openingWords(const MinigameFrame* game) {
    std::vector<std::string> words{instructionOf(game->info().gameIndex)};
    if (game->info().gameIndex == kGameFindTheName) {
        words.push_back(MinigameFrame::phraseClip("find"));
        words.push_back(MinigameFrame::wordClip(game->storedLevel));
    }
    return words;
}

// The opening's words start exactly when the fade that began at `sceneStart` ends, follow each
// other without a cut, and nothing is said before them.
void expectOpeningSaid(const GameHarness& h, size_t mark, double sceneStart) {
    const auto* game = h.screen<MinigameFrame>();
    ASSERT_NE(game, nullptr);
    const auto said = clipsSaidSince(h, mark);
    const auto want = openingWords(game);
    ASSERT_GE(said.size(), want.size()) << ::testing::PrintToString(namesOf(said));
    EXPECT_EQ(namesOf({said.begin(), said.begin() + static_cast<long>(want.size())}), want);
    EXPECT_NEAR(said[0].time, sceneStart + 1.0, kEps) << "not when the fade ends";
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_TRUE(said[i].whole()) << said[i].clip;
        if (i > 0) {
            const double end = said[i - 1].time + MinigameFrame::clipSeconds(said[i - 1].clip);
            EXPECT_GE(said[i].time, end - kEps);
            EXPECT_LE(said[i].time, end + kFrame + kEps) << "a dead gap before " << said[i].clip;
        }
    }
}

}  // namespace

// Opened from the picker, every game says its instruction the moment its fade-in ends; the next
// level of the same run says it no more; continued from the level-complete layer, it is an
// opening again.
TEST(SpokenCues, EachGameSaysItsInstructionOncePerOpening) {
    for (const GameCase& c : kGames) {
        SCOPED_TRACE(c.name);
        GameHarness h(voiceCueOptions(c.gameIndex, c.level));
        h.launch();
        size_t m = h.mark();
        openFromPicker(h, c.gameIndex);
        const auto opened = h.sceneTime(c.name);
        ASSERT_TRUE(opened.has_value());
        h.runSeconds(kToNextBoardSaid - 1.0);
        expectOpeningSaid(h, m, *opened);
        EXPECT_EQ(instructionsSince(h, m, c.gameIndex), 1);

        // The next level, through its fade: no instruction (Find the Name asks its question).
        m = h.mark();
        finishLevel(h);
        h.runSeconds(kToNextBoardSaid);
        ASSERT_EQ(h.find<LevelComplete>(), nullptr);
        auto* next = h.screen<MinigameFrame>();
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next->isOpening());
        EXPECT_EQ(instructionsSince(h, m, c.gameIndex), 0);
        if (c.gameIndex == kGameFindTheName) {
            const auto said = namesOf(clipsSaidSince(h, m));
            ASSERT_GE(said.size(), 2u);
            EXPECT_EQ(std::vector<std::string>(said.end() - 2, said.end()),
                      (std::vector<std::string>{MinigameFrame::phraseClip("find"),
                                                MinigameFrame::wordClip(next->storedLevel)}));
        }

        // The level that reaches the threshold, then the continue button.
        levelUp = c.threshold - 1;
        finishLevel(h);
        h.runSeconds(kToNextBoardSaid);
        auto* complete = h.find<LevelComplete>();
        ASSERT_NE(complete, nullptr);
        m = h.mark();
        h.tapNode(complete->choiceButtons[1]);
        h.runSeconds(1.0);
        const auto continued = h.sceneTime(c.name);
        ASSERT_TRUE(continued.has_value());
        ASSERT_GT(*continued, *opened);
        h.runSeconds(kToNextBoardSaid - 1.0);
        expectOpeningSaid(h, m, *continued);
        EXPECT_EQ(instructionsSince(h, m, c.gameIndex), 1);
    }
}

// A tap on the header's title says the instruction again, at once, cutting what was said.
TEST(SpokenCues, ATapOnTheTitleSaysTheInstructionAgain) {
    for (const GameCase& c : kGames) {
        SCOPED_TRACE(c.name);
        GameHarness h(voiceCueOptions(c.gameIndex, c.level));
        h.launch();
        openFromPicker(h, c.gameIndex);
        h.runSeconds(1.2);  // the instruction is being said
        auto* game = h.screen<MinigameFrame>();
        ASSERT_NE(game, nullptr);
        const size_t m = h.mark();
        const double tap = h.time();
        h.tapNode(game->titleLabel);
        h.runSeconds(4.0);
        const auto said = clipsSaidSince(h, m);
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0].clip, instructionOf(c.gameIndex));
        EXPECT_NEAR(said[0].time, tap, kEps);
        EXPECT_TRUE(said[0].whole());
        EXPECT_EQ(said.size(), 1u) << ::testing::PrintToString(namesOf(said));
        // Nothing else reacted: no sound, no level change.
        EXPECT_TRUE(h.effectsSince(m).empty());
        EXPECT_EQ(h.screen<MinigameFrame>(), game);
    }
}

// With sound off or the voice off, neither the opening nor the title says anything.
TEST(SpokenCues, NoInstructionWithSoundOrVoiceOff) {
    for (const VoiceSwitches on : {VoiceSwitches{false, true}, VoiceSwitches{true, false}}) {
        for (const GameCase& c : kGames) {
            SCOPED_TRACE(std::string(c.name) + (on.sound ? " voice off" : " sound off"));
            GameHarness h(voiceCueOptions(c.gameIndex, c.level, on));
            h.launch();
            openFromPicker(h, c.gameIndex);
            h.runSeconds(3.0);
            auto* game = h.screen<MinigameFrame>();
            ASSERT_NE(game, nullptr);
            h.tapNode(game->titleLabel);
            h.runSeconds(4.0);
            EXPECT_TRUE(clipsSaidSince(h, 0).empty());
        }
    }
}
