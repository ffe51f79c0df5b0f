// The tests' fixture game, added after the shipped ones, is played from every screen that lists
// the games, reading nothing but its record: the picker's second page, the level-complete layer
// that follows its second level, and the first launch's defaults.
#include "tests/support/fixture_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/button_feel.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "menus/corner_progress_page.h"
#include "menus/grown_ups_corner.h"
#include "menus/level_complete.h"
#include "menus/level_scene.h"
#include "tests/support/focus_driver.h"
#include "tests/support/game_harness.h"

namespace {

HarnessOptions withFixture() {
    HarnessOptions o;
    o.ensureAssets = kMenuAssets;
    o.addFixtureGame = true;
    return o;
}

// Taps the star and lets the frame start whatever follows the level.
void finishLevel(GameHarness& h) {
    auto* game = h.screen<FixtureGame>();
    ASSERT_NE(game, nullptr);
    h.runSeconds(1.0);  // the set-up's touch lock
    h.tapNode(game->star);
    h.runSeconds(3.0);
}

TEST(FixtureGame, PlaysFromThePickersSecondPageOnToTheLevelCompleteLayerAndBack) {
    GameHarness h(withFixture());
    ASSERT_TRUE(h.launch());
    h.runSeconds(2.0);
    ASSERT_EQ(gameCount(), kGameCount + 1);
    whichLevel = kFixtureGameIndex;
    h.show(LevelScene::createScene());
    auto* picker = h.screen<LevelScene>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->gameIcons.size(), static_cast<size_t>(gameCount()));
    tw::Sprite* icon = picker->gameIcons[kFixtureGameIndex];
    EXPECT_EQ(icon->textureName(), FixtureGame::gameInfo().icon);
    // On the second page (the picker opened there), beside Maths.
    EXPECT_EQ(icon->position().y, picker->gameIcons[kGameMaths]->position().y);
    EXPECT_GT(icon->position().x, picker->gameIcons[kGameMaths]->position().x);
    h.runSeconds(1.0);
    size_t mark = h.mark();
    h.tapNode(icon);
    h.runSeconds(2.5);
    EXPECT_EQ(h.scenesSince(mark), std::vector<std::string>{"FixtureGame"});

    // Level 0, then level 1, which hands over to the level-complete layer (threshold 2).
    const tw::KeyValueStore& store = h.engine().store();
    finishLevel(h);
    EXPECT_EQ(store.getInt("GlobleLevel_7"), 1);
    finishLevel(h);
    EXPECT_EQ(store.getInt("GlobleLevel_7"), 2);
    auto* complete = h.find<LevelComplete>();
    ASSERT_NE(complete, nullptr);
    h.runSeconds(3.0);  // its buttons come in and its touch lock ends
    mark = h.mark();
    h.tapNode(complete->choiceButtons[1]);
    h.runSeconds(2.0);
    EXPECT_EQ(h.scenesSince(mark), std::vector<std::string>{"FixtureGame"});
    auto* game = h.screen<FixtureGame>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->storedLevel, 2);
    // Its last level wraps to the first.
    finishLevel(h);
    EXPECT_EQ(store.getInt("GlobleLevel_7"), 0);
}

// One copy more: nine games, so the picker needs a third page holding only the ninth.
struct NineGames {
    NineGames() {
        HarnessOptions o = withFixture();
        o.extraFixtureGames = 1;
        h = std::make_unique<GameHarness>(o);
        EXPECT_TRUE(h->launch());
        h->runSeconds(2.0);
        EXPECT_EQ(gameCount(), kGameCount + 2);
    }
    LevelScene* open(int lastGame) {
        whichLevel = lastGame;
        h->show(LevelScene::createScene());
        picker = h->screen<LevelScene>();
        EXPECT_NE(picker, nullptr);
        return picker;
    }
    // Every icon in its grid place on its page, the pages other than `page` (from 0) a screen
    // width aside per page, the buttons dimmed only at the ends.
    void expectPage(int page) const {
        const tw::Vec2 grid[4] = {{200, 780}, {568, 780}, {200, 400}, {568, 400}};
        for (int i = 0; i < gameCount(); ++i) {
            const tw::Vec2 want = grid[i % 4] + tw::Vec2(768.0f * (i / 4 - page), 0);
            EXPECT_NEAR(picker->gameIcons[i]->position().x, want.x, 1e-3) << i;
            EXPECT_NEAR(picker->gameIcons[i]->position().y, want.y, 1e-3) << i;
        }
        EXPECT_EQ(picker->prevButton->opacity(), page == 0 ? kOpacityDisabled : kOpacityFree);
        EXPECT_EQ(picker->nextButton->opacity(), page == 2 ? kOpacityDisabled : kOpacityFree);
        EXPECT_EQ(picker->pageMarker->position(), picker->pageDots[page]->position());
    }
    std::unique_ptr<GameHarness> h;
    LevelScene* picker = nullptr;
};

constexpr int kNinthGame = kGameCount + 1;

TEST(FixtureGame, NineGamesOpenTheirPickerOnThePageOfTheLastGame) {
    NineGames g;
    const std::pair<int, int> cases[] = {{0, 0}, {3, 0},  {4, 1},  {7, 1},
                                         {8, 2}, {42, 2}, {-1, 0}, {-5, 0}};
    for (auto [last, page] : cases) {
        SCOPED_TRACE(last);
        LevelScene* picker = g.open(last);
        ASSERT_EQ(picker->gameIcons.size(), 9u);
        ASSERT_EQ(picker->pageDots.size(), 3u);
        g.expectPage(page);
    }
    // Three dots, centred as the two are.
    const float dotsX[] = {334, 384, 434};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(g.picker->pageDots[k]->position(), tw::Vec2(dotsX[k], 150)) << k;
    }
    EXPECT_EQ(g.picker->gameIcons[kNinthGame]->textureName(), FixtureGame::gameInfo().icon);
}

TEST(FixtureGame, ThePageButtonsTurnOnePageAtATimeToTheNinthGame) {
    NineGames g;
    LevelScene* picker = g.open(0);
    const size_t sounds = g.h->mark();
    // Each tap turns one page, and the pressed button is busy for 1.1 s.
    for (int page = 1; page <= 2; ++page) {
        g.h->tapNode(picker->nextButton);
        g.h->runSeconds(1.1);
        g.expectPage(page);
    }
    EXPECT_EQ(g.h->effectsSince(sounds).size(), 2u);
    // Dimmed at the last page.
    g.h->tapNode(picker->nextButton);
    g.h->runSeconds(1.1);
    EXPECT_EQ(g.h->effectsSince(sounds).size(), 2u);
    g.expectPage(2);
    g.h->tapNode(picker->prevButton);
    g.h->runSeconds(1.1);
    g.expectPage(1);
    g.h->tapNode(picker->nextButton);
    g.h->runSeconds(1.1);
    g.expectPage(2);

    size_t mark = g.h->mark();
    g.h->tapNode(picker->gameIcons[kNinthGame]);
    EXPECT_EQ(whichLevel, kNinthGame);
    g.h->runSeconds(2.5);
    EXPECT_EQ(g.h->scenesSince(mark), std::vector<std::string>{"FixtureGame"});
    finishLevel(*g.h);
    // The Back key leads back to the picker, with its three pages.
    mark = g.h->mark();
    pressKey(*g.h, tw::InputKey::Escape);
    g.h->runSeconds(2.0);
    EXPECT_EQ(g.h->scenesSince(mark), std::vector<std::string>{"LevelScene"});
    auto* back = g.h->screen<LevelScene>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pageDots.size(), 3u);
}

// Past the edge of a page the arrows turn it, to the row the focus was on; the third page has
// only a top row, so the bottom row's arrow lands on its one icon.
TEST(FixtureGame, TheArrowsTurnThePickerToTheThirdPage) {
    NineGames g;
    LevelScene* picker = g.open(4);
    tw::FocusManager& focus = g.h->director().focus();
    ASSERT_TRUE(tabTo(*g.h, picker->gameIcons[7]));
    pressKey(*g.h, tw::InputKey::Right);
    EXPECT_EQ(focus.focused(), picker->gameIcons[kNinthGame]);
    g.h->runSeconds(1.1);
    g.expectPage(2);
    // No page after the third.
    pressKey(*g.h, tw::InputKey::Right);
    g.h->runSeconds(1.1);
    g.expectPage(2);
    ASSERT_TRUE(tabTo(*g.h, picker->gameIcons[kNinthGame]));
    pressKey(*g.h, tw::InputKey::Left);
    EXPECT_EQ(focus.focused(), picker->gameIcons[5]);
    g.h->runSeconds(1.1);
    g.expectPage(1);
    pressKey(*g.h, tw::InputKey::Right);
    pressKey(*g.h, tw::InputKey::Right);
    EXPECT_EQ(focus.focused(), picker->gameIcons[kNinthGame]);
    g.h->runSeconds(1.1);
    g.expectPage(2);
    pressKey(*g.h, tw::InputKey::Enter);
    EXPECT_EQ(whichLevel, kNinthGame);
    const size_t mark = g.h->mark();
    g.h->runSeconds(2.5);
    EXPECT_EQ(g.h->scenesSince(mark), std::vector<std::string>{"FixtureGame"});
}

// The corner's progress rows take seven to a page: the eighth and ninth games show on the
// second.
TEST(FixtureGame, TheCornerShowsTheNinthGameOnItsSecondPageOfRows) {
    NineGames g;
    g.h->show(GrownUpsCorner::createScene());
    auto* corner = g.h->screen<GrownUpsCorner>();
    ASSERT_NE(corner, nullptr);
    CornerProgressPage& page = corner->progress();
    ASSERT_NE(page.nextButton, nullptr);
    chooseItem(*g.h, page.nextButton);
    ASSERT_EQ(page.rowsIndex(), 1);
    ASSERT_GT(page.startOverButtons.size(), static_cast<size_t>(kNinthGame));
    ASSERT_NE(page.startOverButtons[kNinthGame], nullptr);
    chooseItem(*g.h, page.startOverButtons[kNinthGame]);
    EXPECT_TRUE(corner->confirm().isOpen());
    EXPECT_EQ(corner->confirm().game(), kNinthGame);
}

TEST(FixtureGame, FirstLaunchWritesItsLevelAfterTheShippedGamesEleven) {
    GameHarness h(withFixture());
    ASSERT_TRUE(h.launch());
    std::vector<std::string> writes = {"set Launch true",   "save", "set MusicOnOff true", "save",
                                       "set SFXOnOff true", "save", "set MemoryLevel 0",   "save"};
    for (int i = 0; i <= kFixtureGameIndex; ++i) {
        writes.push_back("set GlobleLevel_" + std::to_string(i) + " 0");
        writes.push_back("save");
    }
    EXPECT_EQ(h.storeRecordsSince(0), writes);
}

}  // namespace
