// The pictures each game says it opens with, for hosts that fetch pictures while the game runs:
// they must be exactly the catalogue pictures its board then shows, or the game would open
// onto placeholders (too few named) or wait for nothing (too many).
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "minigames/framework/minigame_frame.h"
#include "tests/minigames/framework/board_driver.h"

namespace {

// Gathers the distinct catalogue pictures on display by walking the node tree. Names go into a
// set, so a picture shown by several sprites counts once, and sprites whose texture name lacks one
// of the three prefixes are left out.
std::set<std::string> cataloguePicturesShown(GameHarness& h) {
    static const std::regex catalogue("^(small|big|alp)_.*");
    std::set<std::string> shown;
    h.findIf([&](tw::Node* n) {
        auto* sprite = dynamic_cast<tw::Sprite*>(n);
        if (sprite != nullptr && std::regex_match(sprite->textureName(), catalogue)) {
            shown.insert(sprite->textureName());
        }
        // Every node is refused, so no match ends the search early and the whole tree is visited.
        return false;
    });
    return shown;
}

// Builds a run of consecutive names in ascending order, the end excluded: smalls(40, 15) gives
// small_40.png to small_54.png.
std::vector<std::string> smalls(int first, int count) {
    std::vector<std::string> out;
    for (int n = first; n < first + count; ++n)
        out.push_back("small_" + std::to_string(n) + ".png");
    return out;
}

struct OpenCase {
    const char* what;
    int game;
    long long stored;
    int memoryLevel;  // Match the Pair's finished boards (8 pairs below 10, then 10)
};

TEST(PicturesToOpen, AreExactlyTheCataloguePicturesTheBoardShows) {
    const OpenCase cases[] = {
        {"spelling, first level", kGameMatchTheSpelling, 0, 0},
        {"spelling, level 7", kGameMatchTheSpelling, 7, 0},
        {"spelling, last level", kGameMatchTheSpelling, 64, 0},
        {"spelling, the wrap value", kGameMatchTheSpelling, 65, 0},
        {"spelling, negative", kGameMatchTheSpelling, -3, 0},
        {"fill the blank, first", kGameFillTheBlank, 0, 0},
        {"fill the blank, last", kGameFillTheBlank, 323, 0},
        {"fill the blank, the wrap value", kGameFillTheBlank, 324, 0},
        {"shape, level 12", kGameMatchTheShape, 12, 0},
        {"find the name, level 100", kGameFindTheName, 100, 0},
        {"abc, level 11", kGameABC, 11, 0},
        {"abc, a stepped-over level", kGameABC, 2, 0},
        {"abc, stepped over to the end", kGameABC, 54, 0},
        {"pairs, first board", kGameMatchThePair, 0, 0},
        {"pairs, the large board", kGameMatchThePair, 100, 12},
        {"pairs, the last board", kGameMatchThePair, 310, 31},
        {"maths", kGameMaths, 17, 0},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h(gameOptions(c.game, c.stored));
        ASSERT_TRUE(h.launch());
        // Set before the pictures are named and the scene is created, so that both work from the
        // same count of finished boards.
        h.engine().store().setInt(kKeyMemoryLevel, c.memoryLevel);
        // Asked before the scene exists, since a game's set-up may change the stored level. For a
        // wrap value or a stepped-over level, the names must therefore come from the raw stored
        // number.
        const MinigamePictures named = minigamePictures(c.game);
        h.director().replaceScene(createMinigameScene(c.game));
        h.runFrames(1);
        const std::set<std::string> need(named.need.begin(), named.need.end());
        // The set drops repeats, so comparing sizes is what catches a name listed twice; the set
        // comparison below would miss it.
        EXPECT_EQ(need.size(), named.need.size()) << "a picture named twice";
        // Every board but Maths' shows catalogue pictures: an empty match would prove nothing.
        EXPECT_EQ(need.empty(), c.game == kGameMaths);
        EXPECT_EQ(need, cataloguePicturesShown(h));
    }
}

TEST(PicturesToOpen, NameTheNextLevelsAsPlayWillReachThem) {
    struct Case {
        const char* what;
        int game;
        long long stored;
        // Compared as a vector, so the order of the levels matters as well as the names.
        std::vector<std::string> soonSmalls;  // the small pictures of the levels after
    };
    // Three levels ahead are expected. A spelling level takes five pictures starting at five times
    // its number, so from level 7 come levels 8, 9 and 10: small_40 to small_54.
    const Case cases[] = {
        {"spelling from level 7", kGameMatchTheSpelling, 7, smalls(40, 15)},
        {"spelling past its end starts again", kGameMatchTheSpelling, 63,
         [] {
             // Level 64 gives 320 to 324, then levels 0 and 1 give 0 to 9.
             auto s = smalls(320, 5);
             for (const auto& p : smalls(0, 10)) s.push_back(p);
             return s;
         }()},
        // ABC steps over 4, 5 and 8.
        {"abc from level 3", kGameABC, 3,
         [] {
             // The three levels played next are 6, 7 and 9, hence 30 to 39 and then 45 to 49.
             auto s = smalls(30, 10);
             for (const auto& p : smalls(45, 5)) s.push_back(p);
             return s;
         }()},
        {"pairs from the first board", kGameMatchThePair, 0,
         [] {
             // Stored levels advance by ten per board here, and each of these boards has eight
             // pairs, so the runs start at 10, 20 and 30 with gaps between them.
             auto s = smalls(10, 8);
             for (const auto& p : smalls(20, 8)) s.push_back(p);
             for (const auto& p : smalls(30, 8)) s.push_back(p);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h(gameOptions(c.game, c.stored));
        ASSERT_TRUE(h.launch());
        std::vector<std::string> soonSmalls;
        for (const std::string& p : minigamePictures(c.game).soon) {
            // A prefix test: pictures of other kinds named for the same levels are left out of the
            // comparison.
            if (p.rfind("small_", 0) == 0) soonSmalls.push_back(p);
        }
        EXPECT_EQ(soonSmalls, c.soonSmalls);
    }
    // This game's pictures are big ones, which the filter above would drop, so the full list is
    // checked here. Level 323 is the last, and the list goes on from 0.
    GameHarness h(gameOptions(kGameFindTheName, 322));
    ASSERT_TRUE(h.launch());
    EXPECT_EQ(minigamePictures(kGameFindTheName).soon,
              (std::vector<std::string>{"big_323.png", "big_0.png", "big_1.png"}));
}

// ABC's level 2 is one that set-up steps over, so a reader that saved the corrected level would
// show up both in the store records and in the final value.
TEST(PicturesToOpen, ReadingThemWritesNothing) {
    GameHarness h(gameOptions(kGameABC, 2));
    ASSERT_TRUE(h.launch());
    const size_t mark = h.mark();
    for (int game = 0; game < kGameCount; ++game) minigamePictures(game);
    EXPECT_TRUE(h.storeRecordsSince(mark).empty());
    EXPECT_EQ(h.engine().store().getInt(globleLevelKey(kGameABC)), 2);
}

TEST(PicturesToOpen, AGameAsksForItsNextLevelsAsItOpens) {
    // Declared before the harness because the callback holds a reference to it and must not
    // outlive it.
    std::vector<std::vector<std::string>> asked;
    HarnessOptions o = gameOptions(kGameFillTheBlank, 40);
    o.assetsReady = [&](const std::vector<std::string>& need,
                        const std::vector<std::string>& soon) {
        // A request with nothing needed now is the one for later levels; other calls are not
        // recorded.
        if (need.empty()) asked.push_back(soon);
        return true;
    };
    GameHarness h(o);
    ASSERT_TRUE(h.launch());
    // Drops whatever was asked during launch, so only the game's own opening is counted.
    asked.clear();
    h.director().replaceScene(createMinigameScene(kGameFillTheBlank));
    // No frame is run first, so the request must come while the scene is created or handed to the
    // director, and exactly once.
    EXPECT_EQ(asked,
              (std::vector<std::vector<std::string>>{{"big_41.png", "big_42.png", "big_43.png"}}));
}

}  // namespace
