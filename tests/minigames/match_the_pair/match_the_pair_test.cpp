// Match the Pair played through touches on the headless clock: the two board sizes, their
// pictures, turning cards, found and wrong pairs, and the once-only level end.
#include "minigames/match_the_pair/match_the_pair.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "menus/level_complete.h"
#include "tests/minigames/framework/board_driver.h"

namespace {

constexpr int kGame = 5;

HarnessOptions pairOptions(long long level, int memoryLevel, uint64_t seed = 1) {
    HarnessOptions options = gameOptions(kGame, level, seed);
    options.storeJson =
        "{\"Launch\": true, \"MusicOnOff\": true, \"SFXOnOff\": true, "
        "\"MemoryLevel\": " +
        std::to_string(memoryLevel) + ", \"GlobleLevel_5\": " + std::to_string(level) + "}";
    options.ensureAssets.push_back("Wrong_tap.mp3");
    options.ensureAssets.push_back("flip_card.mp3");
    return options;
}

MemoryView* enterPairs(GameHarness& h) {
    if (!h.app()) h.launch();
    h.show(MemoryView::createScene());
    h.runSeconds(0.5);
    return h.screen<MemoryView>();
}

int storedInt(GameHarness& h, const std::string& key) { return h.engine().store().getInt(key); }

int pictureOf(const tw::Sprite* picture) {
    int n = -1;
    std::sscanf(picture->textureName().c_str(), "small_%d.png", &n);
    return n;
}

void tapCard(GameHarness& h, MemoryView* game, int half, int k) { h.tapNode(game->back(half, k)); }

// Two different pairs of the board.
std::pair<int, int> twoPairs(const MemoryView* game) {
    return {game->randOrder[0], game->randOrder[1]};
}

}  // namespace

// 16 cards in 4 rows or 20 in 5 by "MemoryLevel"; every picture from the stored level on lies on
// the two cards of one pair; every grid place holds one card, its face exactly under its back.
TEST(MemoryView, BoardsRowsAndPictures) {
    struct Case {
        int stored;
        int memoryLevel;
        int pairs;
        std::vector<float> rows;
        int firstPicture;
        int storedAfter;
    };
    const Case cases[] = {
        {0, 0, 8, {900, 680, 460, 240}, 0, 0},
        {30, 3, 8, {900, 680, 460, 240}, 30, 30},
        {100, 10, 10, {930, 730, 530, 330, 130}, 100, 100},
        {310, 25, 10, {930, 730, 530, 330, 130}, 310, 310},
        {320, 32, 10, {930, 730, 530, 330, 130}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameHarness h(pairOptions(c.stored, c.memoryLevel));
        MemoryView* game = enterPairs(h);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->titleLabel->string(), "Match The Pair");
        EXPECT_EQ(game->bgSprite->textureName(), "bg_4.png");
        EXPECT_EQ(storedInt(h, "GlobleLevel_5"), c.storedAfter);
        ASSERT_EQ(game->pairCount, c.pairs);

        std::set<int> pictures;
        std::map<std::pair<float, float>, int> places;
        for (int k = 0; k < c.pairs; ++k) {
            const int p = pictureOf(game->pictures1[k]);
            EXPECT_EQ(pictureOf(game->pictures2[k]), p);
            EXPECT_EQ(game->pictures1[k]->parent(), game->cardFaces1[k]);
            pictures.insert(p);
            for (int half : {1, 2}) {
                const tw::Sprite* face = game->face(half, k);
                EXPECT_EQ(face->textureName(), "card_open_new.png");
                EXPECT_EQ(game->back(half, k)->textureName(), "card_close_new.png");
                EXPECT_EQ(game->back(half, k)->position(), face->position());
                EXPECT_EQ(face->localZOrder(), 1);
                EXPECT_EQ(game->back(half, k)->localZOrder(), 20);
                EXPECT_EQ(face->tag(), k);
                EXPECT_EQ(face->opacity(), 255);
                ++places[{face->position().x, face->position().y}];
            }
        }
        std::set<int> expectedPictures;
        for (int i = 0; i < c.pairs; ++i) expectedPictures.insert(c.firstPicture + i);
        EXPECT_EQ(pictures, expectedPictures);

        std::map<std::pair<float, float>, int> grid;
        for (float y : c.rows) {
            for (float x : {96.0f, 288.0f, 480.0f, 672.0f}) grid[{x, y}] = 1;
        }
        EXPECT_EQ(places, grid);
    }
}

// The first card turns up and wobbles; its partner makes a found pair whichever half came
// first: both faces on top and still, stars over both, dimmed to 200 after 0.7 s.
TEST(MemoryView, AFoundPair) {
    for (int firstHalf : {1, 2}) {
        SCOPED_TRACE(firstHalf);
        GameHarness h(pairOptions(0, 0));
        MemoryView* game = enterPairs(h);
        ASSERT_NE(game, nullptr);
        const int k = twoPairs(game).first;
        const int secondHalf = 3 - firstHalf;

        auto m = h.mark();
        tapCard(h, game, firstHalf, k);
        EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"flip_card.mp3"});
        EXPECT_EQ(game->flippedCount, 1);
        EXPECT_EQ(firstHalf == 1 ? game->openFirst : game->openSecond, k);
        EXPECT_EQ(game->face(firstHalf, k)->opacity(), 254);
        h.runFrames(6);
        EXPECT_EQ(game->back(firstHalf, k)->scaleX(), 0);
        h.runSeconds(0.55 + 0.3);  // into the wobble's turn to 3 degrees
        EXPECT_GT(game->face(firstHalf, k)->rotation(), 0);

        m = h.mark();
        tapCard(h, game, secondHalf, k);
        const auto effects = h.effectsSince(m);
        ASSERT_GE(effects.size(), 2u);
        EXPECT_EQ(effects[0], "flip_card.mp3");
        EXPECT_EQ(effects[1], "particle 2.mp3");
        EXPECT_LE(countPraise(effects), 1);
        EXPECT_EQ(effects.size(), 2u + countPraise(effects));
        EXPECT_EQ(game->matchedCount, 1);
        EXPECT_EQ(game->flippedCount, 0);
        EXPECT_EQ(game->openFirst, -1);
        EXPECT_EQ(game->openSecond, -1);
        for (int half : {1, 2}) {
            tw::Sprite* face = game->face(half, k);
            EXPECT_EQ(face->opacity(), 253);
            EXPECT_EQ(face->localZOrder(), 30);
            EXPECT_EQ(face->rotation(), 0);
        }
        EXPECT_EQ(game->starParticles[0]->position(), game->face(secondHalf, k)->position());
        EXPECT_EQ(game->starParticles[1]->position(), game->face(firstHalf, k)->position());
        EXPECT_TRUE(game->starParticles[0]->isActive());
        EXPECT_TRUE(game->starParticles[1]->isActive());
        h.runFrames(41);
        EXPECT_EQ(game->cardFaces1[k]->opacity(), 253);
        h.runFrames(1);
        EXPECT_EQ(game->cardFaces1[k]->opacity(), 200);
        EXPECT_EQ(game->cardFaces2[k]->opacity(), 200);
        EXPECT_EQ(game->cardFaces1[k]->rotation(), 0);
        EXPECT_EQ(game->cardFaces1[k]->numberOfRunningActions(), 0);
    }
}

// A card acts on the touch's start; a touch the system then takes away (no release) changes
// nothing, and the next tap finds the pair as ever.
TEST(MemoryView, ACancelledTouchLeavesTheOpenCardWaiting) {
    GameHarness h(pairOptions(0, 0));
    MemoryView* game = enterPairs(h);
    ASSERT_NE(game, nullptr);
    const int k = twoPairs(game).first;
    const tw::Vec2 card = game->back(1, k)->position();
    h.down(game, card);
    h.runFrames(1);
    h.cancel(game, card);
    h.runFrames(30);
    EXPECT_EQ(game->face(1, k)->opacity(), 254);
    EXPECT_EQ(game->flippedCount, 1);
    tapCard(h, game, 2, k);
    EXPECT_EQ(game->matchedCount, 1);
    EXPECT_EQ(game->face(2, k)->opacity(), 253);
}

// Any card but the partner makes a wrong pair: the error sound, both cards free again at once
// and face down 0.65 s later; a new card can be turned while they are still turning back.
TEST(MemoryView, AWrongPair) {
    struct Case {
        int waitingHalf;
        int tappedHalf;
    };
    for (const Case c : {Case{1, 1}, Case{1, 2}, Case{2, 1}, Case{2, 2}}) {
        SCOPED_TRACE(std::to_string(c.waitingHalf) + "-" + std::to_string(c.tappedHalf));
        GameHarness h(pairOptions(0, 0));
        MemoryView* game = enterPairs(h);
        ASSERT_NE(game, nullptr);
        const auto [j, k] = twoPairs(game);
        tapCard(h, game, c.waitingHalf, j);
        h.runSeconds(0.5);
        auto m = h.mark();
        tapCard(h, game, c.tappedHalf, k);
        EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"Wrong_tap.mp3"});
        EXPECT_EQ(game->matchedCount, 0);
        EXPECT_EQ(game->flippedCount, 0);
        EXPECT_EQ(game->openFirst, -1);
        EXPECT_EQ(game->openSecond, -1);
        EXPECT_EQ(game->face(c.waitingHalf, j)->opacity(), 255);
        EXPECT_EQ(game->face(c.tappedHalf, k)->opacity(), 255);

        // A third card turns up at once, before the two are back.
        const int third = game->randOrder[2];
        m = h.mark();
        tapCard(h, game, 1, third);
        EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"flip_card.mp3"});
        EXPECT_EQ(game->openFirst, third);

        // The backs cover the cards again after 0.65 s; the faces fold under them by 0.7 s.
        h.runFrames(38);
        EXPECT_LT(game->back(c.tappedHalf, k)->scaleX(), 1);
        h.runFrames(1);
        EXPECT_EQ(game->back(c.tappedHalf, k)->scaleX(), 1);
        EXPECT_EQ(game->back(c.waitingHalf, j)->scaleX(), 1);
        h.runFrames(3);
        EXPECT_EQ(game->face(c.tappedHalf, k)->scaleX(), 0);
        EXPECT_EQ(game->face(c.waitingHalf, j)->scaleX(), 0);
    }
}

// A card of a wrong pair tapped again while it turns back shows face up and waits, as its state
// says; its partner then finds the pair. At any moment of the turn-back.
TEST(MemoryView, ACardReopenedWhileItTurnsBackShowsFaceUp) {
    for (int frames : {1, 6, 15, 30, 38, 41}) {
        SCOPED_TRACE(frames);
        GameHarness h(pairOptions(0, 0));
        MemoryView* game = enterPairs(h);
        ASSERT_NE(game, nullptr);
        const auto [j, k] = twoPairs(game);
        tapCard(h, game, 1, j);
        h.runSeconds(0.5);
        tapCard(h, game, 2, k);  // wrong: both turn back
        h.runFrames(frames);
        auto m = h.mark();
        tapCard(h, game, 2, k);
        EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"flip_card.mp3"});
        h.runSeconds(1.0);
        EXPECT_EQ(game->face(2, k)->opacity(), 254);
        EXPECT_EQ(game->openSecond, k);
        EXPECT_EQ(game->face(2, k)->scaleX(), 1);
        EXPECT_EQ(game->back(2, k)->scaleX(), 0);
        tapCard(h, game, 1, k);
        EXPECT_EQ(game->matchedCount, 1);
        h.runSeconds(1.0);
        EXPECT_EQ(game->face(1, k)->scaleX(), 1);
        EXPECT_EQ(game->face(2, k)->scaleX(), 1);
    }
}

// Taps on the waiting card or on a found card change nothing and make no sound.
TEST(MemoryView, TappingTheWaitingOrAFoundCardDoesNothing) {
    GameHarness h(pairOptions(0, 0));
    MemoryView* game = enterPairs(h);
    ASSERT_NE(game, nullptr);
    const auto [found, waiting] = twoPairs(game);
    tapCard(h, game, 1, found);
    tapCard(h, game, 2, found);
    h.runSeconds(1.0);
    tapCard(h, game, 2, waiting);
    h.runSeconds(0.3);

    auto m = h.mark();
    for (auto [half, k] : {std::pair{2, waiting}, std::pair{1, found}, std::pair{2, found}}) {
        tapCard(h, game, half, k);
        h.runFrames(1);
    }
    EXPECT_TRUE(h.effectsSince(m).empty());
    EXPECT_EQ(game->flippedCount, 1);
    EXPECT_EQ(game->openSecond, waiting);
    EXPECT_EQ(game->matchedCount, 1);
    EXPECT_EQ(game->face(2, waiting)->opacity(), 254);
}

namespace {

// Finds pairs in the board's pair order, `gapFrames` apart; returns after the last tap.
void findPairs(GameHarness& h, MemoryView* game, int from, int to, int gapFrames) {
    for (int i = from; i < to; ++i) {
        const int k = game->randOrder[i];
        tapCard(h, game, 1, k);
        tapCard(h, game, 2, k);
        if (i + 1 < to) h.runFrames(gapFrames);
    }
}

}  // namespace

// With every earlier check long gone, the level ends exactly 2.7 s after the last pair: the
// stored level plus 10 and "MemoryLevel" plus 1 under one save, then the next board.
TEST(MemoryView, TheLevelEndsTwoPointSevenSecondsAfterTheLastPair) {
    GameHarness h(pairOptions(90, 9));
    MemoryView* game = enterPairs(h);
    ASSERT_NE(game, nullptr);
    levelUp = 0;
    const int n = game->pairCount;
    ASSERT_EQ(n, 8);
    findPairs(h, game, 0, n - 1, 10);
    h.runSeconds(3.0);
    EXPECT_EQ(storedInt(h, "GlobleLevel_5"), 90);

    findPairs(h, game, n - 1, n, 0);
    auto m = h.mark();
    h.runFrames(161);
    EXPECT_TRUE(h.storeRecordsSince(m).empty());
    h.runFrames(1);
    EXPECT_EQ(h.storeRecordsSince(m),
              (std::vector<std::string>{"set GlobleLevel_5 100", "set MemoryLevel 10", "save"}));
    EXPECT_EQ(game->matchedCount, MemoryView::kFinished);
    EXPECT_EQ(levelUp, 1);
    EXPECT_EQ(h.scenesSince(m), std::vector<std::string>{"MemoryView"});
    MemoryView* next = h.screen<MemoryView>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, game);
    // Ten levels done: the next board has 10 pairs, pictures 100 to 109.
    EXPECT_EQ(next->pairCount, 10);
    EXPECT_EQ(pictureOf(next->pictures1[next->randOrder[0]]), 100);
    EXPECT_EQ(next->firstPicture, 110);
}

// The last two pairs found 0.5 s apart: the earlier pair's check finishes the level, the later
// one finds it finished. Either way the level counts once: one pair of writes, one save, and
// one next board or one level-complete layer.
TEST(MemoryView, TwoCloseFindsFinishTheLevelOnce) {
    for (int levelUpBefore : {0, 1}) {
        SCOPED_TRACE(levelUpBefore);
        GameHarness h(pairOptions(0, 0));
        MemoryView* game = enterPairs(h);
        ASSERT_NE(game, nullptr);
        levelUp = levelUpBefore;
        const int n = game->pairCount;
        findPairs(h, game, 0, n - 2, 10);
        h.runSeconds(3.0);
        auto m = h.mark();
        findPairs(h, game, n - 2, n, 30);
        h.runFrames(161 - 30);
        EXPECT_TRUE(h.storeRecordsSince(m).empty());
        h.runFrames(1);
        EXPECT_EQ(h.storeRecordsSince(m),
                  (std::vector<std::string>{"set GlobleLevel_5 10", "set MemoryLevel 1", "save"}));
        EXPECT_EQ(levelUp, levelUpBefore + 1);
        h.runSeconds(3.0);
        EXPECT_EQ(h.storeRecordsSince(m).size(), 3u);
        if (levelUpBefore == 0) {
            EXPECT_EQ(h.scenesSince(m), std::vector<std::string>{"MemoryView"});
            EXPECT_FALSE(isPushScene);
        } else {
            EXPECT_TRUE(h.scenesSince(m).empty());
            EXPECT_TRUE(isPushScene);
            int layers = 0;
            for (const auto& child : game->children()) {
                layers += dynamic_cast<LevelComplete*>(child.get()) != nullptr ? 1 : 0;
            }
            EXPECT_EQ(layers, 1);
        }
    }
}
