// What a child who cannot read hears, played through touches on the headless clock: each game's
// instruction once per opening, when the fade that brings it in has ended, and again for a tap
// on the title; what each touch says as the finger goes down; and phrases heard whole at a
// child's pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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
#include "tests/minigames/framework/play_level.h"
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

// Every delayed end (2.7 s at most), the 1.0 s fade, touches on, and the longest opening said.
constexpr double kToNextBoardSaid = 8.0;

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

namespace {

// The line games at the level the tests play, by the scene factory.
struct LineCase {
    const char* name;
    int gameIndex;
    int level;
};

const LineCase kLineCases[] = {
    {"MatchTheSpelling", kGameMatchTheSpelling, 2},
    {"MatchTheShape", kGameMatchTheShape, 3},
    {"ABC", kGameABC, 3},
    {"Maths", kGameMaths, 0},
};

LineBoard* enterLineGame(GameHarness& h, int gameIndex) {
    if (gameIndex == kGameMatchTheSpelling) return enterGame(h, &MatchTheSpelling::createScene);
    if (gameIndex == kGameMatchTheShape) return enterGame(h, &MatchTheShape::createScene);
    if (gameIndex == kGameABC) return enterGame(h, &ABC::createScene);
    return enterGame(h, &Maths::createScene);
}

// What a finger going down on item k of `side` must say, worked out from what the item shows.
std::vector<std::string> expectedForItem(const LineBoard* board, int gameIndex, int side, int k) {
    const int entry = 5 * board->storedLevel + k;
    const bool left = side == LineBoard::kSideLeft;
    switch (gameIndex) {
        case kGameMatchTheSpelling:
            return {MinigameFrame::wordClip(entry)};  // the written word, the picture
        case kGameMatchTheShape:
            if (left) return {MinigameFrame::wordClip(entry)};
            return {};  // a silhouette keeps its name to itself
        case kGameABC:
            if (left) return {MinigameFrame::letterClip(PictureWords::firstLetter(entry))};
            return {MinigameFrame::wordClip(entry)};
        default: {
            const auto* maths = static_cast<const Maths*>(board);
            if (left)
                return {MinigameFrame::numberClip(maths->addend1[k]),
                        MinigameFrame::phraseClip("plus"),
                        MinigameFrame::numberClip(maths->addend2[k])};
            return {MinigameFrame::numberClip(maths->answerSums[k])};
        }
    }
}

}  // namespace

// Every item of every line game says what it shows the moment the finger goes down on it (a
// silhouette says nothing), the whole of it when the finger rests; a joined item still does; a
// second finger during a drag keeps quiet.
TEST(SpokenCues, LineItemsSayWhatTheyShowAsTheFingerGoesDown) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        GameHarness h(voiceCueOptions(c.gameIndex, c.level));
        LineBoard* board = enterLineGame(h, c.gameIndex);
        ASSERT_NE(board, nullptr);
        h.runSeconds(4.0);  // the instruction is over
        for (int side : {LineBoard::kSideLeft, LineBoard::kSideRight}) {
            for (int k = 0; k < board->rowCount; ++k) {
                SCOPED_TRACE((side == LineBoard::kSideLeft ? "left " : "right ") +
                             std::to_string(k));
                tw::Sprite* item =
                    side == LineBoard::kSideLeft ? board->leftItems[k] : board->rightItems[k];
                const size_t m = h.mark();
                const double down = h.time();
                h.down(board, item->position());
                const auto atDown = clipsSaidSince(h, m);
                h.runSeconds(3.0);
                h.up(board, item->position());
                h.runFrames(1);
                const auto want = expectedForItem(board, c.gameIndex, side, k);
                const auto said = clipsSaidSince(h, m);
                EXPECT_EQ(namesOf(said), want);
                if (want.empty()) continue;
                ASSERT_EQ(atDown.size(), 1u);
                EXPECT_NEAR(atDown[0].time, down, kEps);
                for (const auto& s : said) EXPECT_TRUE(s.whole()) << s.clip;
            }
        }

        // A joined item says its word again.
        BoardDriver driver(h);
        driver.joinWithPartner(LineBoard::kSideLeft, 0);
        h.runSeconds(5.0);
        size_t m = h.mark();
        h.down(board, board->leftItems[0]->position());
        EXPECT_EQ(namesOf(clipsSaidSince(h, m)),
                  std::vector<std::string>(
                      1, expectedForItem(board, c.gameIndex, LineBoard::kSideLeft, 0)[0]));
        h.up(board, board->leftItems[0]->position());
        h.runSeconds(3.0);

        // A second finger on another item while a line is drawn.
        h.down(board, board->leftItems[1]->position(), 0);
        h.runSeconds(3.0);
        m = h.mark();
        h.down(board, board->rightItems[2]->position(), 1);
        h.runFrames(2);
        EXPECT_TRUE(clipsSaidSince(h, m).empty());
        h.up(board, board->rightItems[2]->position(), 1);
        h.up(board, board->leftItems[1]->position(), 0);
    }
}

// The tap games: what each touch says and when, from the moment of the touch: at once for what
// does not answer by itself (the big picture, a card turning face up) and for a right answer
// (with no praise sounding), right after the wrong sound for a wrong letter or name.
TEST(SpokenCues, TapGamesSayWhatWasTapped) {
    constexpr bool kAtOnce = false;
    constexpr bool kAfterWrong = true;
    struct Tap {
        const char* what;
        int gameIndex;
        int level;
        // Touches the game (already open and quiet) and returns the clip it must say.
        std::function<std::string(GameHarness&, MinigameFrame*)> touch;
        bool afterWrongSound;  // else at once
    };
    const Tap taps[] = {
        {"Fill the Blank: the picture", kGameFillTheBlank, 246,
         [](GameHarness& h, MinigameFrame* g) {
             h.down(g, static_cast<FillTheBlank*>(g)->pictureFrame->position());
             return std::string("voice/short_246.mp3");
         },
         kAtOnce},
        {"Fill the Blank: a wrong letter", kGameFillTheBlank, 40,
         [](GameHarness& h, MinigameFrame* g) {
             auto* fill = static_cast<FillTheBlank*>(g);
             h.tapNode(fill->answerButtons[3]);
             return MinigameFrame::letterClip(fill->answerLetter(3));
         },
         kAfterWrong},
        {"Fill the Blank: a right letter", kGameFillTheBlank, 40,
         [](GameHarness& h, MinigameFrame* g) {
             auto* fill = static_cast<FillTheBlank*>(g);
             h.tapNode(fill->answerButtons[1]);
             return MinigameFrame::letterClip(fill->answerLetter(1));
         },
         kAtOnce},
        {"Find the Name: the picture", kGameFindTheName, 12,
         [](GameHarness& h, MinigameFrame* g) {
             h.down(g, static_cast<FindTheName*>(g)->pictureFrame->position());
             return MinigameFrame::wordClip(12);
         },
         kAtOnce},
        {"Find the Name: a wrong name", kGameFindTheName, 12,
         [](GameHarness& h, MinigameFrame* g) {
             auto* find = static_cast<FindTheName*>(g);
             h.tapNode(find->answerButtons[2]);
             return MinigameFrame::wordClip(find->answerEntries[2]);
         },
         kAfterWrong},
        {"Match the Pair: a first card", kGameMatchThePair, 20,
         [](GameHarness& h, MinigameFrame* g) {
             auto* pairs = static_cast<MemoryView*>(g);
             h.tapNode(pairs->back(2, pairs->randOrder[3]));
             return MinigameFrame::wordClip(23);
         },
         kAtOnce},
    };
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.what);
        GameHarness h(voiceCueOptions(t.gameIndex, t.level));
        h.launch();
        if (t.gameIndex == kGameFillTheBlank) h.show(FillTheBlank::createScene());
        if (t.gameIndex == kGameFindTheName) h.show(FindTheName::createScene());
        if (t.gameIndex == kGameMatchThePair) h.show(MemoryView::createScene());
        h.runSeconds(6.0);  // the opening's words are over
        auto* game = h.screen<MinigameFrame>();
        ASSERT_NE(game, nullptr);
        h.engine().random().inject([] { return 1u; });  // odd draws: no praise
        const size_t m = h.mark();
        const double touched = h.time();
        const std::string want = t.touch(h, game);
        const double delay = t.afterWrongSound ? MinigameFrame::clipSeconds("Wrong_tap.mp3") : 0;
        ASSERT_TRUE(!t.afterWrongSound || delay > 0);
        h.runSeconds(2.0);
        const auto said = clipsSaidSince(h, m);
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0].clip, want);
        EXPECT_GE(said[0].time, touched + delay - kEps);
        EXPECT_LE(said[0].time, touched + delay + kFrame + kEps);
    }
}

namespace {

// One join of a played level: what its drop must say, and whether it was heard whole.
struct JoinHeard {
    std::vector<std::string> phrase;
    double drop = 0;
    bool said = false;
    bool whole = false;
    double end = 0;  // when its last clip ended
};

// What joining left item k to item p says.
std::vector<std::string> joinPhrase(const LineBoard* board, int gameIndex, int k, int p) {
    const int first = 5 * board->storedLevel;
    switch (gameIndex) {
        case kGameABC:  // the letter was said as the finger went down on it
            return {MinigameFrame::wordClip(first + p)};
        case kGameMaths: {
            const auto* maths = static_cast<const Maths*>(board);
            return {MinigameFrame::numberClip(maths->addend1[k]), MinigameFrame::phraseClip("plus"),
                    MinigameFrame::numberClip(maths->addend2[k]), MinigameFrame::phraseClip("is"),
                    MinigameFrame::numberClip(maths->questionSums[k])};
        }
        default:
            return {MinigameFrame::wordClip(first + k)};
    }
}

// Plays `levels` levels of the running line game as a child in a hurry: a drag of 0.1 s to the
// partner, one drop every `spacing` seconds, the next level as soon as its board takes touches.
std::vector<JoinHeard> playAtPace(GameHarness& h, int gameIndex, int levels, double spacing) {
    struct Pending {
        JoinHeard join;
        size_t mark;
    };
    std::vector<Pending> joins;
    BoardDriver driver(h);
    for (int level = 0; level < levels; ++level) {
        levelUp = 0;  // never the level-complete layer
        LineBoard* board = driver.board();
        if (board == nullptr) {
            ADD_FAILURE() << "no board at level " << level;
            break;
        }
        // The last join starts the next level, whose fade frees this board.
        const int rows = board->rowCount;
        for (int k = 0; k < rows; ++k) {
            const int p = driver.partnerOf(LineBoard::kSideLeft, k);
            const tw::Vec2 from = board->leftItems[k]->position();
            const tw::Vec2 to = board->rightItems[p]->position();
            Pending join{{joinPhrase(board, gameIndex, k, p)}, 0};
            h.down(board, from);
            for (int f = 1; f <= 6; ++f) {
                h.runFrames(1);
                h.move(board, from + (to - from) * (f / 6.0f));
            }
            join.mark = h.mark();
            join.join.drop = h.time();
            h.up(board, to);
            joins.push_back(join);
            h.runSeconds(spacing - 0.1);
        }
        h.runSeconds(1.0);  // the rest of the fade into the next level
    }
    h.runSeconds(8.0);
    std::vector<JoinHeard> out;
    for (const Pending& p : joins) {
        JoinHeard j = p.join;
        const auto said = clipsSaidSince(h, p.mark);
        for (size_t i = 0; i + j.phrase.size() <= said.size() && !j.said; ++i) {
            bool match = true;
            for (size_t n = 0; n < j.phrase.size(); ++n)
                match = match && said[i + n].clip == j.phrase[n];
            if (!match) continue;
            j.said = true;
            j.whole = true;
            for (size_t n = 0; n < j.phrase.size(); ++n) j.whole = j.whole && said[i + n].whole();
            const SaidClip& last = said[i + j.phrase.size() - 1];
            j.end = last.time + MinigameFrame::clipSeconds(last.clip);
        }
        out.push_back(j);
    }
    return out;
}

// The longest "a plus b is s" of the sums a level may ask, with the clips as built: a praise
// plays under it and does not hold it back.
double longestMathsSum() {
    double sum = 0;
    for (int s = Maths::kSmallestResult; s <= Maths::kLargestResult; ++s) {
        for (int a = 1; a <= s - 3; ++a) {
            sum = std::max(sum, MinigameFrame::clipSeconds(MinigameFrame::numberClip(a)) +
                                    MinigameFrame::clipSeconds(MinigameFrame::phraseClip("plus")) +
                                    MinigameFrame::clipSeconds(MinigameFrame::numberClip(s - a)) +
                                    MinigameFrame::clipSeconds(MinigameFrame::phraseClip("is")) +
                                    MinigameFrame::clipSeconds(MinigameFrame::numberClip(s)));
        }
    }
    return sum;
}

}  // namespace

// A join every 1.5 s: at least 95 % of the joined names are heard to their end in every line
// game with names, though the next item is touched (and would say its own word) before that.
TEST(SpokenCues, JoinedNamesAreHeardWholeAtAJoinEveryOneAndAHalfSeconds) {
    for (const LineCase& c : kLineCases) {
        if (c.gameIndex == kGameMaths) continue;  // sums: the next test
        SCOPED_TRACE(c.name);
        GameHarness h(voiceCueOptions(c.gameIndex, c.level, {}, 7));
        ASSERT_NE(enterLineGame(h, c.gameIndex), nullptr);
        h.runSeconds(4.0);  // the instruction is over
        const auto joins = playAtPace(h, c.gameIndex, 10, 1.5);
        int whole = 0;
        for (const auto& j : joins) {
            EXPECT_TRUE(j.said) << ::testing::PrintToString(j.phrase);
            whole += j.whole ? 1 : 0;
        }
        ASSERT_EQ(joins.size(), 50u);
        std::printf("%s: %d of %zu joined names heard whole at 1.5 s a join\n", c.name, whole,
                    joins.size());
        EXPECT_GE(whole * 100, 95 * static_cast<int>(joins.size()));
    }
}

// Maths: a sum takes from its drop to the end of its result at most 2.0 s, praise or not (no
// dead gap between its clips, nothing waits for the praise), and at a join every 2.5 s every
// sum is heard whole.
TEST(SpokenCues, EverySumIsHeardWholeAtAChildsPace) {
    GameHarness h(voiceCueOptions(kGameMaths, 0, {}, 3));
    ASSERT_NE(enterLineGame(h, kGameMaths), nullptr);
    h.runSeconds(4.0);
    const double longest = longestMathsSum();
    ASSERT_GT(longest, 0);
    EXPECT_LE(longest, 2.0) << "the clips of the longest sum";
    const double spacing = 2.5;
    const auto joins = playAtPace(h, kGameMaths, 6, spacing);
    ASSERT_EQ(joins.size(), 30u);
    double slowest = 0;
    for (const auto& j : joins) {
        SCOPED_TRACE(::testing::PrintToString(j.phrase));
        EXPECT_TRUE(j.said);
        EXPECT_TRUE(j.whole);
        // Each clip starts on the first frame after the one before it ends.
        EXPECT_LE(j.end - j.drop, std::min(2.0, longest + 5 * kFrame) + kEps);
        slowest = std::max(slowest, j.end - j.drop);
    }
    std::printf("Maths: the longest sum's clips take %.3f s; the slowest sum played took %.3f s\n",
                longest, slowest);
}

// ABC: a line drawn from the letter says the picture's word (the letter said itself as the
// finger went down on it); one drawn from the picture says the letter and then the word.
TEST(SpokenCues, AbcSaysTheLetterOnceAndThenTheWord) {
    for (const int side : {LineBoard::kSideLeft, LineBoard::kSideRight}) {
        SCOPED_TRACE(side == LineBoard::kSideLeft ? "from the letter" : "from the picture");
        GameHarness h(voiceCueOptions(kGameABC, 3));
        LineBoard* board = enterLineGame(h, kGameABC);
        ASSERT_NE(board, nullptr);
        h.runSeconds(4.0);
        h.engine().random().inject([] { return 1u; });  // no praise
        BoardDriver driver(h);
        const int k = 2;
        const int p = driver.partnerOf(side, k);
        const int picture = 15 + (side == LineBoard::kSideLeft ? p : k);
        const size_t m = h.mark();
        driver.join(side, k, p, 90);  // a slow drag: what the finger went down on is heard whole
        h.runSeconds(4.0);
        const std::string letter = MinigameFrame::letterClip(PictureWords::firstLetter(picture));
        const std::string word = MinigameFrame::wordClip(picture);
        const auto want = side == LineBoard::kSideLeft
                              ? std::vector<std::string>{letter, word}
                              : std::vector<std::string>{word, letter, word};
        const auto said = clipsSaidSince(h, m);
        EXPECT_EQ(namesOf(said), want);
        for (const auto& s : said) EXPECT_TRUE(s.whole()) << s.clip;
    }
}

// The voice queue's rules, one case a row: a right answer lets the word of the answer before it
// finish when it has under 0.4 s left and then speaks, and cuts one with more left; it cuts a
// touch's words at once (it says its item again whole); a touch cuts another touch's words at
// once, but waits behind a right answer's and follows it.
TEST(SpokenCues, WhatANewSayDoesToTheWordBeingSaid) {
    using Saying = MinigameFrame::Saying;
    struct Case {
        Saying first;
        Saying second;
        double left;  // seconds the first word has left when the second say comes (about)
        bool cut;     // the first word is cut, the second starts at once
    };
    const Case cases[] = {
        {Saying::Touch, Saying::Answer, 0.10, true},  {Saying::Touch, Saying::Answer, 0.35, true},
        {Saying::Touch, Saying::Answer, 0.45, true},  {Saying::Answer, Saying::Answer, 0.30, false},
        {Saying::Answer, Saying::Answer, 0.50, true}, {Saying::Touch, Saying::Touch, 0.10, true},
        {Saying::Touch, Saying::Touch, 0.50, true},   {Saying::Answer, Saying::Touch, 0.10, false},
        {Saying::Answer, Saying::Touch, 0.50, false},
    };
    // Two names of about 0.7 s.
    const std::string firstWord = MinigameFrame::wordClip(20);
    const std::string secondWord = MinigameFrame::wordClip(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first == Saying::Touch ? "touch" : "answer") + " then " +
                     (c.second == Saying::Touch ? "touch" : "answer") + ", " +
                     std::to_string(c.left) + " s left");
        GameHarness h(voiceCueOptions(kGameMatchTheSpelling, 4));
        LineBoard* board = enterLineGame(h, kGameMatchTheSpelling);
        ASSERT_NE(board, nullptr);
        h.runSeconds(4.0);
        const size_t m = h.mark();
        board->say({firstWord}, c.first);
        const double length = MinigameFrame::clipSeconds(firstWord);
        ASSERT_GT(length, 0.6);
        h.runFrames(static_cast<int>((length - c.left) * 60));
        const double second = h.time();
        const double firstEnd = clipsSaidSince(h, m).at(0).time + length;
        board->say({secondWord}, c.second);
        h.runSeconds(3.0);
        const auto said = clipsSaidSince(h, m);
        ASSERT_EQ(namesOf(said), (std::vector<std::string>{firstWord, secondWord}));
        EXPECT_EQ(said[0].whole(), !c.cut);
        if (c.cut) {
            EXPECT_NEAR(said[1].time, second, kEps);
        } else {
            EXPECT_GE(said[1].time, firstEnd - kEps);
            EXPECT_LE(said[1].time, firstEnd + kFrame + kEps);
        }
        EXPECT_TRUE(said[1].whole());
    }
}
