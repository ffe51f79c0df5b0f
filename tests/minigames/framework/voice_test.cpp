// The spoken words, played through touches on the headless clock in all seven games: which clip
// is said at which moment, that a praise plays under the word, ducked, that nothing is said
// for a wrong answer, with sound or the voice switched off, or under the level-complete layer,
// and that the voice changes no other line of the event log.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "menus/level_complete.h"
#include "minigames/abc/abc.h"
#include "minigames/fill_the_blank/fill_the_blank.h"
#include "minigames/find_the_name/find_the_name.h"
#include "minigames/match_the_pair/match_the_pair.h"
#include "minigames/match_the_shape/match_the_shape.h"
#include "minigames/match_the_spelling/match_the_spelling.h"
#include "minigames/maths/maths.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/voice_log.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kEps = 1e-6;

template <class Game>
Game* enter(GameHarness& h) {
    if (!h.app()) h.launch();
    h.show(Game::createScene());
    h.runSeconds(0.5);
    return h.screen<Game>();
}

// The clips said since `mark` with their times, for the checks of when each one comes
// (GameHarness::voiceSince lists the clips alone).
struct Said {
    double time;
    std::string clip;
};

std::vector<Said> saidSince(const GameHarness& h, size_t mark) {
    std::vector<Said> out;
    for (const auto& r : h.recordsSince(mark, "effect")) {
        if (r.detail.rfind("voice/", 0) == 0) out.push_back({r.time, r.detail});
    }
    return out;
}

std::vector<std::string> clipsOf(const std::vector<Said>& said) {
    std::vector<std::string> out;
    for (const auto& s : said) out.push_back(s.clip);
    return out;
}

// When the first praise since `mark` ends (-1 when none was played).
double praiseEnd(const GameHarness& h, size_t mark) {
    for (const auto& r : h.recordsSince(mark, "effect")) {
        if (r.detail.rfind("apprication_", 0) == 0)
            return r.time + MinigameFrame::clipSeconds(r.detail);
    }
    return -1;
}

// The first clip comes at `answer` (what the finger said going down, if it still sounds, is cut:
// the answer says it again), whether a praise plays or not: a praise sounds under the word,
// ducked. Each further clip of a phrase starts after the one before has ended.
void expectSpokenInTurn(const GameHarness& h, size_t mark, double answer,
                        const std::vector<Said>& said) {
    ASSERT_FALSE(said.empty());
    EXPECT_NEAR(said[0].time, answer, kEps) << "the word waited";
    if (praiseEnd(h, mark) >= 0) {
        // The duck is on as the word starts (begun by it, or still held from the word before).
        bool ducked = false;
        for (const auto& r : h.recordsSince(0, "duck")) {
            if (r.time > said[0].time + kEps) break;
            ducked = r.detail.rfind("start", 0) == 0;
        }
        EXPECT_TRUE(ducked) << "the praise is not ducked under the word";
    }
    for (size_t i = 1; i < said.size(); ++i) {
        EXPECT_GE(said[i].time,
                  said[i - 1].time + MinigameFrame::clipSeconds(said[i - 1].clip) - kEps)
            << said[i].clip << " cuts off " << said[i - 1].clip;
    }
}

// Every record but the voice's own lines (and the warnings a missing clip would leave).
std::vector<std::string> logWithoutVoice(const GameHarness& h) {
    std::vector<std::string> out;
    for (const auto& r : h.recordsSince(0)) {
        if (r.kind == "effect" && r.detail.rfind("voice/", 0) == 0) continue;
        if (r.kind == "voice") continue;
        // The duck under a clip belongs to the voice.
        if (r.kind == "duck") continue;
        if (r.kind == "warn" && r.detail.find("voice/") != std::string::npos) continue;
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", r.time);
        out.push_back(std::string(time) + " " + r.kind + " " + r.detail);
    }
    return out;
}

// Joins the partner of every left item in turn, 4 s apart so that a whole sum and a praise
// fit, and hands each join to `check` (pair index, log mark just before the finger lets go, time
// of the drop): what the finger said going down is not the join's. The last join ends the level
// and the board goes with its scene: what a check needs is read before.
void playLineLevel(GameHarness& h, int rows,
                   const std::function<void(int, size_t, double)>& check) {
    BoardDriver driver(h);
    for (int k = 0; k < rows; ++k) {
        LineBoard* board = driver.board();
        tw::Sprite* from = driver.item(LineBoard::kSideLeft, k);
        const tw::Vec2 to =
            driver.item(LineBoard::kSideRight, driver.partnerOf(LineBoard::kSideLeft, k))
                ->position();
        h.down(board, from->position());
        for (int f = 1; f <= 6; ++f) {
            h.runFrames(1);
            h.move(board, from->position() + (to - from->position()) * (f / 6.0f));
        }
        const size_t m = h.mark();
        h.up(board, to);
        const double answer = h.time();
        h.runSeconds(4.0);
        check(k, m, answer);
    }
}

}  // namespace

// Each line game says what it joined, at the drop, with any praise under it: ABC the word (drawn
// from the letter, which said itself as the finger went down), Match the Shape and Match the
// Spelling the picture's name, Maths the sum.
TEST(Voice, LineGamesSayWhatWasJoined) {
    struct Case {
        int game;
        const char* name;
    };
    for (const Case& c :
         {Case{kGameABC, "ABC"}, Case{kGameMatchTheShape, "MatchTheShape"},
          Case{kGameMatchTheSpelling, "MatchTheSpelling"}, Case{kGameMaths, "Maths"}}) {
        SCOPED_TRACE(c.name);
        GameHarness h(voiceCueOptions(c.game, 0));
        h.launch();
        LineBoard* board = nullptr;
        if (c.game == kGameABC) board = enter<ABC>(h);
        if (c.game == kGameMatchTheShape) board = enter<MatchTheShape>(h);
        if (c.game == kGameMatchTheSpelling) board = enter<MatchTheSpelling>(h);
        if (c.game == kGameMaths) board = enter<Maths>(h);
        ASSERT_NE(board, nullptr);
        int praised = 0;
        const int rows = board->rowCount;
        std::vector<int> addend1, addend2;
        if (c.game == kGameMaths) {
            const auto* maths = static_cast<Maths*>(board);
            addend1.assign(maths->addend1, maths->addend1 + rows);
            addend2.assign(maths->addend2, maths->addend2 + rows);
        }
        playLineLevel(h, rows, [&](int k, size_t m, double answer) {
            const auto said = saidSince(h, m);
            praised += praiseEnd(h, m) >= 0 ? 1 : 0;
            std::vector<std::string> want;
            if (c.game == kGameABC) {
                // drawn from the letter, which said its name as the finger went down
                want = {MinigameFrame::wordClip(k)};
            } else if (c.game == kGameMaths) {
                want = {MinigameFrame::numberClip(addend1[k]), MinigameFrame::phraseClip("plus"),
                        MinigameFrame::numberClip(addend2[k]), MinigameFrame::phraseClip("is"),
                        MinigameFrame::numberClip(addend1[k] + addend2[k])};
            } else {
                want = {MinigameFrame::wordClip(k)};
            }
            EXPECT_EQ(clipsOf(said), want) << "pair " << k;
            expectSpokenInTurn(h, m, answer, said);
        });
        // Praise and no praise both came up in the level (the seed is fixed).
        EXPECT_GT(praised, 0);
        EXPECT_LT(praised, rows);
    }
}

// A tap on a picture says its name and nothing else, and so does a written name; a silhouette
// says nothing (it would give the answer away); a touch says its item as the finger goes down,
// whether it then moves off or not; a wrong drop adds nothing to that.
TEST(Voice, TapsOnLinePicturesAndWrongDrops) {
    GameHarness h(voiceCueOptions(kGameMatchTheSpelling, 3));
    auto* game = enter<MatchTheSpelling>(h);
    ASSERT_NE(game, nullptr);
    BoardDriver driver(h);

    auto m = h.mark();
    h.tapNode(game->rightItems[2]);
    h.runFrames(2);
    EXPECT_EQ(h.voiceSince(m), std::vector<std::string>{MinigameFrame::wordClip(17)});
    EXPECT_EQ(game->matchedCount, 0);

    m = h.mark();
    h.tapNode(game->leftItems[2]);  // the written name
    h.runFrames(2);
    EXPECT_EQ(h.voiceSince(m), std::vector<std::string>{MinigameFrame::wordClip(17)});

    m = h.mark();
    driver.dragTo(game->rightItems[1], {384, 100});  // off the picture, onto nothing
    h.runFrames(2);
    EXPECT_EQ(h.voiceSince(m), std::vector<std::string>{MinigameFrame::wordClip(16)});

    m = h.mark();
    const int wrong = (driver.partnerOf(LineBoard::kSideLeft, 0) + 1) % game->rowCount;
    driver.join(LineBoard::kSideLeft, 0, wrong);
    h.runSeconds(1.0);
    EXPECT_EQ(game->matchedCount, 0);
    EXPECT_EQ(h.voiceSince(m), std::vector<std::string>{MinigameFrame::wordClip(15)});

    GameHarness shapes(voiceCueOptions(kGameMatchTheShape, 0));
    auto* shape = enter<MatchTheShape>(shapes);
    ASSERT_NE(shape, nullptr);
    m = shapes.mark();
    shapes.tapNode(shape->rightItems[0]);  // a silhouette
    shapes.tapNode(shape->leftItems[4]);   // a picture
    shapes.runFrames(2);
    EXPECT_EQ(shapes.voiceSince(m), std::vector<std::string>{MinigameFrame::wordClip(4)});
}

// With sound off, or the voice switched off, nothing is said; and the voice changes nothing
// else: every effect, store write and scene change of a whole hand-over comes at the same
// moment with and without it.
TEST(Voice, SilentWhenSwitchedOffAndChangesNothingElse) {
    auto playAbc = [](VoiceSwitches on) {
        GameHarness h(voiceCueOptions(kGameABC, 0, on, 5));
        h.launch();
        levelUp = 0;
        for (int level = 0; level < 5; ++level) {
            auto* game = h.screen<ABC>();
            if (game == nullptr) game = enter<ABC>(h);
            h.runSeconds(1.2);  // the fade into this level
            BoardDriver(h).playLevel(20);
            h.runSeconds(1.5);
        }
        h.runSeconds(3.0);
        EXPECT_NE(h.find<LevelComplete>(), nullptr);
        return std::make_pair(logWithoutVoice(h), h.voiceSince(0));
    };
    const auto spoken = playAbc({true, true});
    const auto noVoice = playAbc({true, false});
    const auto noSound = playAbc({false, true});
    EXPECT_FALSE(spoken.second.empty());
    EXPECT_TRUE(noVoice.second.empty());
    EXPECT_TRUE(noSound.second.empty());
    EXPECT_EQ(spoken.first, noVoice.first);
}

// Nothing is said under the level-complete layer: Maths' last sum of the third level is cut off
// when the layer comes, and taps under it say nothing.
TEST(Voice, QuietUnderTheLevelComplete) {
    GameHarness h(voiceCueOptions(kGameMaths, 0));
    h.launch();
    auto* game = enter<Maths>(h);
    ASSERT_NE(game, nullptr);
    levelUp = 2;  // the next finished level hands over
    BoardDriver driver(h);
    for (int k = 0; k < game->rowCount - 1; ++k) driver.joinWithPartner(LineBoard::kSideLeft, k);
    h.runSeconds(1.9);  // the previous sum and any praise are over
    const size_t m = h.mark();
    driver.joinWithPartner(LineBoard::kSideLeft, game->rowCount - 1);
    const double answer = h.time();
    h.runSeconds(4.0);
    const LevelComplete* layer = h.find<LevelComplete>();
    ASSERT_NE(layer, nullptr);
    const auto said = saidSince(h, m);
    ASSERT_FALSE(said.empty());
    for (const auto& s : said) EXPECT_LT(s.time, answer + 2.0) << s.clip;

    const size_t under = h.mark();
    h.tapNode(game->rightItems[0]);
    h.runSeconds(1.0);
    EXPECT_TRUE(h.voiceSince(under).empty());
}

// Fill the Blank: a tap on the big picture says the word (its short form), each right letter
// says its name, the finished word is said when its stars burst; a wrong letter says its name
// right after the wrong sound.
TEST(Voice, FillTheBlank) {
    GameHarness h(voiceCueOptions(kGameFillTheBlank, 246));  // "orange" of "orange color"
    auto* game = enter<FillTheBlank>(h);
    ASSERT_NE(game, nullptr);

    auto m = h.mark();
    h.tapNode(game->wordPicture);
    h.runFrames(2);
    EXPECT_EQ(h.voiceSince(m), std::vector<std::string>{"voice/short_246.mp3"});

    m = h.mark();
    const double wrongTap = h.time();
    h.tapNode(game->answerButtons[2]);
    h.runSeconds(1.5);
    const auto wrong = saidSince(h, m);
    ASSERT_EQ(clipsOf(wrong),
              std::vector<std::string>{MinigameFrame::letterClip(game->answerLetter(2))});
    EXPECT_GE(wrong[0].time, wrongTap + MinigameFrame::clipSeconds("Wrong_tap.mp3") - kEps);
    EXPECT_LE(wrong[0].time,
              wrongTap + MinigameFrame::clipSeconds("Wrong_tap.mp3") + kFrame + kEps);

    for (int k = 0; k < 2; ++k) {
        m = h.mark();
        h.tapNode(game->answerButtons[k]);
        const double answer = h.time();
        h.runSeconds(k == 0 ? 2.1 : 0.5);
        const auto said = saidSince(h, m);
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0].clip, MinigameFrame::letterClip(game->answerLetter(k)));
        expectSpokenInTurn(h, m, answer, {said[0]});
        if (k == 1) {
            h.runSeconds(1.0);
            const auto all = saidSince(h, m);
            ASSERT_EQ(all.size(), 2u);
            EXPECT_EQ(all[1].clip, "voice/short_246.mp3");
            // with the stars, 1.0 s after the second letter
            EXPECT_NEAR(all[1].time, answer + 1.0, kFrame + kEps);
        }
    }
}

// Find the Name asks for the picture when the board takes touches (an opening leads with the
// instruction), says it again for a tap on the picture, and once more after the right name; a
// wrong name says what it says right after the wrong sound.
TEST(Voice, FindTheName) {
    GameHarness h(voiceCueOptions(kGameFindTheName, 40));
    h.launch();
    const size_t start = h.mark();
    const double shown = h.time();
    h.show(FindTheName::createScene());
    h.runSeconds(0.5);
    auto* game = h.screen<FindTheName>();
    ASSERT_NE(game, nullptr);
    h.runSeconds(4.0);
    const auto asked = saidSince(h, start);
    ASSERT_EQ(clipsOf(asked), (std::vector<std::string>{"voice/instr_find_the_name.mp3",
                                                        "voice/find.mp3", "voice/word_40.mp3"}));
    EXPECT_NEAR(asked[0].time, shown + 0.5, kFrame + kEps);
    expectSpokenInTurn(h, start, asked[0].time, asked);

    auto m = h.mark();
    h.tapNode(game->wordPicture);
    h.runFrames(2);
    EXPECT_EQ(h.voiceSince(m), std::vector<std::string>{"voice/word_40.mp3"});

    m = h.mark();
    const double wrongTap = h.time();
    h.tapNode(game->answerButtons[1]);
    h.runSeconds(2.5);
    const auto wrong = saidSince(h, m);
    ASSERT_EQ(clipsOf(wrong),
              std::vector<std::string>{MinigameFrame::wordClip(game->answerEntries[1])});
    EXPECT_GE(wrong[0].time, wrongTap + MinigameFrame::clipSeconds("Wrong_tap.mp3") - kEps);
    EXPECT_LE(wrong[0].time,
              wrongTap + MinigameFrame::clipSeconds("Wrong_tap.mp3") + kFrame + kEps);

    m = h.mark();
    h.tapNode(game->answerButtons[0]);
    const double answer = h.time();
    h.runSeconds(1.5);
    const auto said = saidSince(h, m);
    EXPECT_EQ(clipsOf(said), std::vector<std::string>{"voice/word_40.mp3"});
    expectSpokenInTurn(h, m, answer, said);
}

// Match the Pair says the picture of a found pair, with any praise under it; each card says its
// picture as it turns face up, the second of a wrong pair too.
TEST(Voice, MatchThePair) {
    GameHarness h(voiceCueOptions(kGameMatchThePair, 30));
    auto* game = enter<MemoryView>(h);
    ASSERT_NE(game, nullptr);
    const int a = game->randOrder[0];
    const int b = game->randOrder[1];

    auto m = h.mark();
    h.tapNode(game->back(1, a));
    h.runSeconds(0.3);
    h.tapNode(game->back(2, b));
    h.runSeconds(1.5);
    // randOrder[0] and [1] hold the first and second pictures dealt: stored level + 0 and + 1
    EXPECT_EQ(h.voiceSince(m),
              (std::vector<std::string>{MinigameFrame::wordClip(30), MinigameFrame::wordClip(31)}));

    h.tapNode(game->back(1, b));
    h.runSeconds(0.3);
    m = h.mark();
    h.tapNode(game->back(2, b));
    const double answer = h.time();
    h.runSeconds(2.0);
    const auto said = saidSince(h, m);
    EXPECT_EQ(clipsOf(said), std::vector<std::string>{MinigameFrame::wordClip(31)});
    expectSpokenInTurn(h, m, answer, said);
}

// A clip that is not in the asset folder yet (the browser loads the voice after the game starts)
// says nothing and warns of nothing; once it is there, it is said.
TEST(Voice, AClipNotThereYetSaysNothing) {
    namespace fs = std::filesystem;
    HarnessOptions options = gameOptions(kGameMatchTheSpelling, 0);
    options.ensureAssets.push_back("voice/word_0.mp3");
    GameHarness h(options);
    const fs::path voice = fs::path(h.assetsDir()) / "voice";
    const fs::path parked = fs::path(h.assetsDir()) / "voice-later";
    fs::rename(voice, parked);
    auto* game = enter<MatchTheSpelling>(h);
    ASSERT_NE(game, nullptr);

    auto m = h.mark();
    h.tapNode(game->rightItems[0]);
    h.runFrames(2);
    EXPECT_TRUE(h.voiceSince(m).empty());
    EXPECT_TRUE(h.recordsSince(m, "warn").empty());
    EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"tap button.mp3"});

    fs::rename(parked, voice);
    m = h.mark();
    h.tapNode(game->rightItems[0]);
    h.runFrames(2);
    EXPECT_EQ(h.voiceSince(m), std::vector<std::string>{"voice/word_0.mp3"});
}
