// The hand that shows the way, played through real touches on the headless clock in all seven
// games: when it first appears and over which items, its stored flag, the first touch hiding it
// while the game still takes that touch, that it changes nothing of the board or the store but
// its flag, and its return after exactly ten quiet seconds with the instruction said, never
// sooner, never under the level-complete layer and never during a fade.
#include "minigames/framework/hand_hint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "engine/core/scene_dump.h"
#include "menus/level_scene.h"
#include "minigames/fill_the_blank/fill_the_blank.h"
#include "minigames/find_the_name/find_the_name.h"
#include "minigames/match_the_pair/match_the_pair.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/play_level.h"
#include "tests/minigames/framework/voice_log.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kEps = 1e-6;
// A hand's whole showing is over by then (the cards' is the longest, 2.9 s).
constexpr double kShowingOver = 3.0;

using Kind = HintMove::Kind;

struct HandCase {
    const char* name;
    int gameIndex;
    int level;
    Kind kind;
    int threshold;
};

const HandCase kGames[] = {
    {"MatchTheSpelling", kGameMatchTheSpelling, 2, Kind::Line, 5},
    {"FillTheBlank", kGameFillTheBlank, 40, Kind::Point, 7},
    {"MatchTheShape", kGameMatchTheShape, 3, Kind::Line, 5},
    {"FindTheName", kGameFindTheName, 12, Kind::Point, 10},
    {"ABC", kGameABC, 3, Kind::Line, 5},
    {"MemoryView", kGameMatchThePair, 20, Kind::Cards, 2},
    {"Maths", kGameMaths, 0, Kind::Line, 3},
};
static_assert(std::size(kGames) == kGameCount, "a game of app/game_list.h is missing here");

// The game's store, with its hand already shown when `shown` is set.
HarnessOptions handOptions(const HandCase& c, bool shown, uint64_t seed = 1) {
    HarnessOptions options = voiceCueOptions(c.gameIndex, c.level, {}, seed);
    if (shown) {
        std::string& json = *options.storeJson;
        json.insert(json.size() - 1, ", \"" + HandHint::shownKey(c.gameIndex) + "\": true");
    }
    return options;
}

// The game put on screen at once (no fade), run to the moment its touches are on.
MinigameFrame* enter(GameHarness& h, const HandCase& c) {
    if (!h.app()) h.launch();
    h.show(createMinigameScene(c.gameIndex));
    h.runSeconds(0.5);
    return h.screen<MinigameFrame>();
}

// Steps frame by frame until the hand shows (at most `seconds`); the time it appeared, or -1.
double runUntilShown(GameHarness& h, HandHint* hint, double seconds) {
    for (int f = 0; f < static_cast<int>(std::lround(seconds * 60)); ++f) {
        if (hint->isShowing()) return h.time();
        h.runFrames(1);
    }
    return hint->isShowing() ? h.time() : -1;
}

bool samePoint(tw::Vec2 a, tw::Vec2 b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

// Index of the sprite among `sprites` that stands at `p`, or -1.
int indexAt(tw::Sprite* const* sprites, int count, tw::Vec2 p) {
    for (int i = 0; i < count; ++i) {
        if (sprites[i] != nullptr && samePoint(sprites[i]->position(), p)) return i;
    }
    return -1;
}

// A spot of the board that is no item, button or title.
constexpr tw::Vec2 kEmptySpot{384, 20};

// Every node of the game layer but the hand, as the scene dump shows it.
std::string boardDump(GameHarness& h, const MinigameFrame* game) {
    std::string out;
    for (const auto& child : game->children()) {
        if (child.get() != game->handHint) out += tw::dumpNodeJson(h.director(), *child);
    }
    return out;
}

int instructionsSince(const GameHarness& h, size_t mark, int game, double at = -1) {
    int n = 0;
    for (const auto& s : clipsSaidSince(h, mark)) {
        if (s.clip == instructionOf(game) && (at < 0 || std::fabs(s.time - at) < kEps)) ++n;
    }
    return n;
}

// Checks that the move shown is a right one on the board as it stands, and returns a short
// description of it (which items), to compare moves.
std::string checkRightMove(const MinigameFrame* game, const HintMove& move) {
    if (auto* board = dynamic_cast<const LineBoard*>(game)) {
        const int k = indexAt(board->leftItems, board->rowCount, move.from);
        const int j = indexAt(board->rightItems, board->rowCount, move.to);
        EXPECT_NE(k, -1) << "the line starts on no left item";
        EXPECT_NE(j, -1) << "the line ends on no right item";
        if (k < 0 || j < 0) return {};
        EXPECT_EQ(board->leftItems[k]->opacity(), 255);
        EXPECT_EQ(board->rightItems[j]->opacity(), 255);
        // The highest free left item.
        for (int i = 0; i < board->rowCount; ++i) {
            if (board->leftItems[i]->opacity() == 255) {
                EXPECT_LE(board->leftItems[i]->position().y, move.from.y);
            }
        }
        return "line " + std::to_string(k) + "-" + std::to_string(j);
    }
    if (auto* fill = dynamic_cast<const FillTheBlank*>(game)) {
        const int k = indexAt(fill->answerButtons, FillTheBlank::kAnswers, move.from);
        EXPECT_TRUE(k == 0 || k == 1) << "points at answer " << k;
        if (k != 0 && k != 1) return {};
        EXPECT_EQ(fill->answerButtons[k]->opacity(), 255);
        return "letter " + std::to_string(k);
    }
    if (auto* find = dynamic_cast<const FindTheName*>(game)) {
        EXPECT_EQ(indexAt(find->answerButtons, FindTheName::kAnswers, move.from), 0);
        return "name";
    }
    if (auto* pairs = dynamic_cast<const MemoryView*>(game)) {
        const int k = indexAt(pairs->cardFaces1, MemoryView::kMaxPairs, move.from);
        EXPECT_NE(k, -1) << "no first card there";
        if (k < 0) return {};
        EXPECT_TRUE(samePoint(pairs->cardFaces2[k]->position(), move.to)) << "not its pair";
        EXPECT_EQ(pairs->cardFaces1[k]->opacity(), 255);
        EXPECT_EQ(pairs->cardFaces2[k]->opacity(), 255);
        EXPECT_EQ(move.picture, pairs->pictures1[k]->textureName());
        return "pair " + std::to_string(k);
    }
    ADD_FAILURE() << "no game";
    return {};
}

// Plays the move the hand showed, as the child would.
void playMove(GameHarness& h, MinigameFrame* game, const HintMove& move) {
    if (auto* board = dynamic_cast<LineBoard*>(game)) {
        BoardDriver(h).join(LineBoard::kSideLeft,
                            indexAt(board->leftItems, board->rowCount, move.from),
                            indexAt(board->rightItems, board->rowCount, move.to));
    } else if (auto* pairs = dynamic_cast<MemoryView*>(game)) {
        const int k = indexAt(pairs->cardFaces1, MemoryView::kMaxPairs, move.from);
        h.tapNode(pairs->back(1, k));
        h.tapNode(pairs->back(2, k));
    } else {
        h.tapAt(game, move.from);
    }
}

}  // namespace

// Opened from the picker for the first time, each game shows its hand on the first frame after
// the fade, over a right move of the real board; the flag is stored then, and the move works
// when the child plays it. Opened again, no hand comes.
TEST(HandHint, FirstOpeningOfEachGameShowsTheFirstRightMoveOnce) {
    for (const HandCase& c : kGames) {
        SCOPED_TRACE(c.name);
        GameHarness h(handOptions(c, false));
        h.launch();
        const std::string key = HandHint::shownKey(c.gameIndex);
        openFromPicker(h, c.gameIndex);
        size_t m = h.mark();
        const auto opened = h.sceneTime(c.name);
        ASSERT_TRUE(opened.has_value());
        auto* game = h.screen<MinigameFrame>();
        ASSERT_NE(game, nullptr);
        HandHint* hint = game->handHint;
        ASSERT_NE(hint, nullptr);

        const double shown = runUntilShown(h, hint, 3.0);
        EXPECT_NEAR(shown, *opened + 1.0 + kFrame, kEps) << "not right after the fade-in";
        ASSERT_TRUE(hint->isShowing());
        EXPECT_EQ(hint->move().kind, c.kind);
        EXPECT_EQ(hint->hand()->textureName(), "hint_hand.png");
        EXPECT_TRUE(h.engine().store().getBool(key));
        EXPECT_EQ(h.storeRecordsSince(m),
                  (std::vector<std::string>{"set " + key + " true", "save"}));
        const HintMove move = hint->move();
        EXPECT_FALSE(checkRightMove(game, move).empty());

        // Where the hand goes: along the line, onto the letter or name, from card to card.
        if (c.kind == Kind::Line) {
            h.runSeconds(0.5);
            EXPECT_TRUE(samePoint(hint->hand()->position(), move.from));
            h.runSeconds(1.3);
            EXPECT_TRUE(samePoint(hint->hand()->position(), move.to));
            const float length = std::hypot(move.to.x - move.from.x, move.to.y - move.from.y);
            EXPECT_NEAR(hint->ghostLine()->scaleY(), length, 1e-2f) << "the ghost lags behind";
            EXPECT_TRUE(samePoint(hint->ghostLine()->position(), move.from));
        } else if (c.kind == Kind::Point) {
            h.runSeconds(0.6);
            EXPECT_TRUE(samePoint(hint->hand()->position(), move.from));
        } else {
            auto* pairs = dynamic_cast<MemoryView*>(game);
            ASSERT_NE(pairs, nullptr);
            const int k = indexAt(pairs->cardFaces1, MemoryView::kMaxPairs, move.from);
            ASSERT_GE(k, 0);
            h.runSeconds(0.6);
            EXPECT_TRUE(samePoint(hint->hand()->position(), move.from));
            EXPECT_EQ(hint->overlayCard(0)->scaleX(), 1.0f);
            EXPECT_EQ(hint->overlayCard(1)->scaleX(), 0.0f);
            h.runSeconds(0.9);
            EXPECT_TRUE(samePoint(hint->hand()->position(), move.to));
            EXPECT_EQ(hint->overlayCard(1)->scaleX(), 1.0f);
            auto* picture = dynamic_cast<tw::Sprite*>(hint->overlayCard(1)->children().at(0).get());
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->textureName(), move.picture);
            // The real cards lie face down as before.
            for (int half : {1, 2}) {
                EXPECT_EQ(pairs->face(half, k)->opacity(), 255);
                EXPECT_EQ(pairs->back(half, k)->scaleX(), 1.0f);
            }
        }
        h.runSeconds(kShowingOver);
        EXPECT_FALSE(hint->isShowing());
        EXPECT_EQ(hint->hand(), nullptr);
        EXPECT_EQ(hint->timesShown(), 1);

        // The child plays the move shown: it is a right one.
        const int counted = levelUp;
        playMove(h, game, move);
        h.runSeconds(3.0);
        if (auto* board = dynamic_cast<LineBoard*>(game)) {
            EXPECT_EQ(board->matchedCount, 1);
        }
        if (auto* fill = dynamic_cast<FillTheBlank*>(game)) {
            EXPECT_EQ(fill->placedCount, 1);
        }
        if (auto* pairs = dynamic_cast<MemoryView*>(game)) {
            EXPECT_EQ(pairs->matchedCount, 1);
        }
        if (c.gameIndex == kGameFindTheName) {
            EXPECT_EQ(levelUp, counted + 1);
        }

        // Opened a second time: no hand, nothing stored for it.
        m = h.mark();
        openFromPicker(h, c.gameIndex);
        auto* again = h.screen<MinigameFrame>();
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again, game);
        h.runSeconds(3.0);
        EXPECT_EQ(again->handHint->timesShown(), 0);
        for (const auto& record : h.storeRecordsSince(m))
            EXPECT_EQ(record.find(key), std::string::npos) << record;
    }
}

// The first touch hides the hand at once, wherever it lands, and the game takes that touch as
// ever.
TEST(HandHint, TheFirstTouchHidesItAndStillReachesTheGame) {
    for (const HandCase& c : kGames) {
        SCOPED_TRACE(c.name);
        for (bool onAnItem : {false, true}) {
            SCOPED_TRACE(onAnItem);
            GameHarness h(handOptions(c, false));
            MinigameFrame* game = enter(h, c);
            ASSERT_NE(game, nullptr);
            h.runFrames(1);
            ASSERT_TRUE(game->handHint->isShowing());
            h.runSeconds(0.4);
            if (!onAnItem) {
                h.down(game, kEmptySpot);
                EXPECT_FALSE(game->handHint->isShowing());
                EXPECT_EQ(game->handHint->hand(), nullptr);
                h.up(game, kEmptySpot);
                continue;
            }
            auto m = h.mark();
            if (auto* board = dynamic_cast<LineBoard*>(game)) {
                h.down(game, board->leftItems[0]->position());
                EXPECT_EQ(board->selectedSide, LineBoard::kSideLeft);
                EXPECT_EQ(board->selectedIndex, 0);
            } else if (auto* fill = dynamic_cast<FillTheBlank*>(game)) {
                h.down(game, fill->answerButtons[0]->position());
                EXPECT_EQ(fill->placedCount, 1);
            } else if (auto* find = dynamic_cast<FindTheName*>(game)) {
                h.down(game, find->answerButtons[1]->position());
                EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"Wrong_tap.mp3"});
            } else if (auto* pairs = dynamic_cast<MemoryView*>(game)) {
                const int k = pairs->randOrder[0];
                h.down(game, pairs->back(1, k)->position());
                EXPECT_EQ(pairs->flippedCount, 1);
                EXPECT_EQ(pairs->openFirst, k);
            }
            EXPECT_FALSE(game->handHint->isShowing());
            h.runSeconds(kShowingOver);
            EXPECT_FALSE(game->handHint->isShowing()) << "it came back before ten quiet seconds";
        }
    }
}

namespace {

// What one run of a game leaves: the board at a few moments, its sounds, words and store.
struct RunRecord {
    std::vector<std::string> boards;
    std::vector<std::string> effects;
    std::vector<std::string> voice;
    std::vector<std::string> storeWrites;
    std::string store;
    int timesShown = 0;
};

// Enters the game with the hand due or already shown, lets it play its whole showing and
// records what the board and the log hold meanwhile. The store is given without the hand's
// own flag, to compare the rest.
RunRecord runWithHand(const HandCase& c, bool alreadyShown) {
    RunRecord r;
    GameHarness h(handOptions(c, alreadyShown, 7));
    h.launch();
    const size_t m = h.mark();
    MinigameFrame* game = enter(h, c);
    if (game == nullptr) return r;
    for (double step : {kFrame, 1.0, kShowingOver}) {
        h.runSeconds(step);
        r.boards.push_back(boardDump(h, game));
    }
    r.effects = h.effectsSince(m);
    r.voice = h.voiceSince(m);
    r.storeWrites = h.storeRecordsSince(m);
    r.timesShown = game->handHint->timesShown();
    r.store = h.engine().store().toJson();
    const std::string flag = "  \"" + HandHint::shownKey(c.gameIndex) + "\": true,\n";
    const size_t at = r.store.find(flag);
    if (at != std::string::npos) r.store.erase(at, flag.size());
    return r;
}

}  // namespace

// The same board dealt twice, once with the hand showing and once without: every node of the
// board, every sound and word and the store are the same, but for the hand's own flag.
TEST(HandHint, ChangesNothingButItsOwnFlag) {
    for (const HandCase& c : kGames) {
        SCOPED_TRACE(c.name);
        const RunRecord with = runWithHand(c, false);
        const RunRecord without = runWithHand(c, true);
        EXPECT_EQ(with.timesShown, 1);
        EXPECT_EQ(without.timesShown, 0);
        ASSERT_EQ(with.boards.size(), 3u);
        ASSERT_EQ(without.boards.size(), 3u);
        for (size_t i = 0; i < with.boards.size(); ++i)
            EXPECT_TRUE(with.boards[i] == without.boards[i]) << "the board differs at moment " << i;
        EXPECT_EQ(with.effects, without.effects);
        EXPECT_EQ(with.voice, without.voice);
        const std::string key = HandHint::shownKey(c.gameIndex);
        // The set-up's own writes (ABC steps its level) and then the flag, once.
        std::vector<std::string> expected = without.storeWrites;
        expected.push_back("set " + key + " true");
        expected.push_back("save");
        EXPECT_EQ(with.storeWrites, expected);
        EXPECT_EQ(with.store, without.store);
    }
}

// With the board quiet, the hand comes back exactly ten seconds after the board was ready or
// the last touch, with the instruction said at that moment; then every ten seconds, never
// sooner, and always over a move that is still open.
TEST(HandHint, ReturnsAfterExactlyTenQuietSecondsWithTheInstruction) {
    for (const HandCase& c : kGames) {
        SCOPED_TRACE(c.name);
        GameHarness h(handOptions(c, true));
        MinigameFrame* game = enter(h, c);
        ASSERT_NE(game, nullptr);
        HandHint* hint = game->handHint;
        const double ready = h.time() + kFrame;
        auto m = h.mark();
        h.runSeconds(10.0);
        EXPECT_EQ(hint->timesShown(), 0) << "before ten quiet seconds";
        EXPECT_EQ(instructionsSince(h, m, c.gameIndex, ready + 10.0), 0);
        h.runFrames(1);
        EXPECT_NEAR(h.time(), ready + 10.0, kEps);
        EXPECT_EQ(hint->timesShown(), 1);
        EXPECT_TRUE(hint->isShowing());
        EXPECT_EQ(instructionsSince(h, m, c.gameIndex, ready + 10.0), 1);
        const std::string first = checkRightMove(game, hint->move());

        // The child plays the move shown; ten seconds after the last touch, another open move.
        if (c.gameIndex != kGameFindTheName) {
            playMove(h, game, hint->move());
            const double touched = h.time();
            m = h.mark();
            const double shownAgain = runUntilShown(h, hint, 12.0);
            EXPECT_NEAR(shownAgain, touched + 10.0, kEps);
            EXPECT_EQ(hint->timesShown(), 2);
            EXPECT_EQ(instructionsSince(h, m, c.gameIndex, touched + 10.0), 1);
            EXPECT_NE(checkRightMove(game, hint->move()), first) << "a move already made";
        }

        // Left alone: once every ten seconds, exactly.
        std::vector<double> times;
        int seen = hint->timesShown();
        for (int f = 0; f < 35 * 60; ++f) {
            h.runFrames(1);
            if (hint->timesShown() != seen) {
                seen = hint->timesShown();
                times.push_back(h.time());
            }
        }
        ASSERT_EQ(times.size(), 3u);
        for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 10.0, kEps);
    }
}

// Under the level-complete layer, and while it is due, the hand stays away however long the
// board is quiet.
TEST(HandHint, NeverUnderTheLevelCompleteLayer) {
    for (const HandCase& c : kGames) {
        SCOPED_TRACE(c.name);
        {
            GameHarness h(handOptions(c, true));
            MinigameFrame* game = enter(h, c);
            ASSERT_NE(game, nullptr);
            levelUp = c.threshold - 1;
            finishLevel(h);
            h.runSeconds(3.0);
            ASSERT_EQ(h.screen<MinigameFrame>(), game);
            ASSERT_TRUE(isPushScene);
            const int before = game->handHint->timesShown();
            h.runSeconds(25.0);
            EXPECT_EQ(game->handHint->timesShown(), before);
        }
        {
            // A finished level leaves no open move; so that the hand would have one to show,
            // the hand-over is made due on an untouched board, as isLvlDone does it.
            GameHarness h(handOptions(c, true));
            MinigameFrame* game = enter(h, c);
            ASSERT_NE(game, nullptr);
            HintMove open;
            ASSERT_TRUE(game->firstRightMove(open));
            isPushScene = true;
            h.runSeconds(25.0);
            EXPECT_EQ(game->handHint->timesShown(), 0);
            // Lifted again, the hand comes after ten more quiet seconds: the guard alone kept it.
            isPushScene = false;
            EXPECT_GT(runUntilShown(h, game->handHint, 10.5), 0) << "the guard hid nothing";
        }
    }
}

// A fade that starts just before the quiet board's ten seconds are up: no hand, no instruction.
TEST(HandHint, NeverDuringAFade) {
    for (const HandCase& c : kGames) {
        SCOPED_TRACE(c.name);
        {
            GameHarness h(handOptions(c, true));
            MinigameFrame* game = enter(h, c);
            ASSERT_NE(game, nullptr);
            tw::RefPtr<tw::Node> keep(game->handHint);
            h.runSeconds(9.5);
            // The picker fades in over the quiet game just before its ten seconds are up.
            h.director().replaceSceneWithFade(1.0f, LevelScene::createScene());
            auto m = h.mark();
            h.runSeconds(0.9);
            EXPECT_TRUE(h.director().isInTransition());
            EXPECT_EQ(static_cast<HandHint*>(keep.get())->timesShown(), 0);
            EXPECT_EQ(instructionsSince(h, m, c.gameIndex), 0);
        }
    }
}

// A child who touches the board before the hand is due has found the way alone: no hand in that
// game for the rest of the visit and no flag stored, so the next visit still shows it once.
TEST(HandHint, PutOffByATouchBeforeItIsDue) {
    for (const HandCase& c : kGames) {
        SCOPED_TRACE(c.name);
        {
            GameHarness h(handOptions(c, false));
            h.launch();
            h.show(createMinigameScene(c.gameIndex));
            h.runSeconds(0.25);
            auto* game = h.screen<MinigameFrame>();
            ASSERT_NE(game, nullptr);
            h.tapAt(game, kEmptySpot);
            h.runSeconds(1.0);
            EXPECT_EQ(game->handHint->timesShown(), 0);
            // Opened again in the same visit, with its touches on in time: still no hand.
            game = enter(h, c);
            ASSERT_NE(game, nullptr);
            h.runSeconds(1.0);
            EXPECT_EQ(game->handHint->timesShown(), 0);
            EXPECT_FALSE(h.engine().store().getBool(HandHint::shownKey(c.gameIndex)));
        }
        GameHarness next(handOptions(c, false));
        MinigameFrame* game = enter(next, c);
        ASSERT_NE(game, nullptr);
        next.runFrames(1);
        EXPECT_TRUE(game->handHint->isShowing()) << "the next visit shows it";
    }
}
