// The menus by keys, for a child or grown-up without a touch screen: the main menu to the
// picker, the picker across its two pages, the parental gate and the grown-ups' corner with its
// switch settings, each reached by Tab, arrows, Enter and Escape alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_state.h"
#include "app/switch_settings.h"
#include "menus/grown_ups_corner.h"
#include "menus/level_scene.h"
#include "menus/main_screen.h"
#include "tests/support/fixture_game.h"
#include "tests/support/focus_driver.h"
#include "tests/support/game_harness.h"
#include "tests/support/gate_driver.h"
#include "tests/support/test_scenes.h"

namespace {

using tw::InputKey;

struct KeyMenus {
    KeyMenus() {
        HarnessOptions o;
        o.ensureAssets = kMenuAssets;
        h = std::make_unique<GameHarness>(o);
        EXPECT_TRUE(h->launch());
        registerTestMinigames();
        resetTestMinigameCreations();
    }
    tw::FocusManager& focus() { return h->director().focus(); }
    std::unique_ptr<GameHarness> h;
};

TEST(KeyMenus, PlayOnTheMainMenuOpensThePicker) {
    KeyMenus k;
    k.h->runSeconds(2.0 + 3.5);  // the splash, then the buttons fly in
    auto* menu = k.h->screen<MainScreen>();
    ASSERT_NE(menu, nullptr);
    chooseItem(*k.h, menu->playButton);
    k.h->runSeconds(1.5);
    EXPECT_NE(k.h->screen<LevelScene>(), nullptr);
}

TEST(KeyMenus, ArrowsPastThePickersEdgeTurnThePage) {
    KeyMenus k;
    whichLevel = 0;
    k.h->show(LevelScene::createScene());
    auto* picker = k.h->screen<LevelScene>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(tabTo(*k.h, picker->gameIcons[1]));
    // Page 2's icons are a screen width aside: Tab never lands on them.
    for (int i = 4; i < kGameCount; ++i) EXPECT_FALSE(inPlay(*k.h, picker->gameIcons[i])) << i;

    pressKey(*k.h, InputKey::Right);
    EXPECT_EQ(k.focus().focused(), picker->gameIcons[4]);
    k.h->runSeconds(1.1);
    EXPECT_EQ(picker->gameIcons[4]->position(), tw::Vec2(200, 780));
    EXPECT_FALSE(inPlay(*k.h, picker->gameIcons[1]));

    // From the bottom row of page 2 back to page 1's right column.
    pressKey(*k.h, InputKey::Down);
    EXPECT_EQ(k.focus().focused(), picker->gameIcons[6]);
    pressKey(*k.h, InputKey::Left);
    EXPECT_EQ(k.focus().focused(), picker->gameIcons[3]);
    k.h->runSeconds(1.1);
    EXPECT_EQ(picker->gameIcons[3]->position(), tw::Vec2(568, 400));

    // Left of the first column of page 1 there is nothing to turn to.
    pressKey(*k.h, InputKey::Left);
    pressKey(*k.h, InputKey::Left);
    EXPECT_EQ(k.focus().focused(), picker->gameIcons[2]);

    pressKey(*k.h, InputKey::Enter);
    EXPECT_EQ(whichLevel, 2);
    k.h->runSeconds(1.0 + 1.0);
    EXPECT_EQ(testMinigameCreations(2), 1);
}

TEST(KeyMenus, TheGateIsAnsweredByKeysAndEscapeClosesIt) {
    HarnessOptions o = gateOptions();
    GameHarness h(o);
    ASSERT_TRUE(h.launch());
    h.runSeconds(2.0 + 3.5);
    auto* menu = h.screen<MainScreen>();
    ASSERT_NE(menu, nullptr);

    chooseItem(h, menu->cornerButton);
    ASSERT_TRUE(menu->gate->isOpen());
    // Only the gate's keys are in play over the menu.
    EXPECT_FALSE(inPlay(h, menu->playButton));
    pressKey(h, InputKey::Escape);
    EXPECT_FALSE(menu->gate->isOpen());
    EXPECT_TRUE(inPlay(h, menu->playButton));
    EXPECT_EQ(h.director().focus().focused(), menu->cornerButton);

    h.runSeconds(1.0);
    chooseItem(h, menu->cornerButton);
    ASSERT_TRUE(menu->gate->isOpen());
    for (int digit : menu->gate->answer()) chooseItem(h, menu->gate->keyFor(digit));
    h.runSeconds(1.5);
    EXPECT_NE(h.screen<GrownUpsCorner>(), nullptr);
}

TEST(KeyMenus, TheCornersSwitchSettingsAreSetByKeysAndStored) {
    KeyMenus k;
    k.h->runSeconds(2.0);
    k.h->show(GrownUpsCorner::createScene(GrownUpsCorner::Page::Settings));
    auto* corner = k.h->screen<GrownUpsCorner>();
    ASSERT_NE(corner, nullptr);
    CornerSettingsPage& page = corner->settings();
    EXPECT_FALSE(k.h->engine().store().hasKey(kKeySwitchMode));
    EXPECT_EQ(k.focus().scanMode(), tw::ScanMode::Off);

    chooseItem(*k.h, page.switchModeButton);
    EXPECT_EQ(k.h->engine().store().getInt(kKeySwitchMode), 1);
    EXPECT_EQ(k.focus().scanMode(), tw::ScanMode::OneSwitch);
    EXPECT_EQ(k.focus().scanSeconds(), 2.0);
    // Now the scan runs: Space chooses where it stands, so the test goes on by the scan.
    const struct {
        tw::Node* button;
        int tenths;
    } steps[] = {{page.longerButton, 25}, {page.longerButton, 30}, {page.shorterButton, 25}};
    for (const auto& step : steps) {
        chooseItem(*k.h, step.button, PlayBy::OneSwitch);
        EXPECT_EQ(k.h->engine().store().getInt(kKeySwitchTenths), step.tenths);
        EXPECT_EQ(k.focus().scanSeconds(), step.tenths / 10.0);
    }
    EXPECT_EQ(page.paceLabel->string(), "2.5 s");
    chooseItem(*k.h, page.switchModeButton, PlayBy::OneSwitch);
    EXPECT_EQ(k.focus().scanMode(), tw::ScanMode::TwoSwitch);
    // Two switches: Space steps, Enter chooses.
    ASSERT_TRUE(tabTo(*k.h, page.switchModeButton));
    pressKey(*k.h, InputKey::Enter);
    EXPECT_EQ(k.h->engine().store().getInt(kKeySwitchMode), 0);
    EXPECT_EQ(k.focus().scanMode(), tw::ScanMode::Off);
}

TEST(KeyMenus, TheCornersStartOverQuestionTakesTheFocusWithNoFirst) {
    KeyMenus k;
    k.h->engine().store().setInt(globleLevelKey(2), 7);
    k.h->runSeconds(2.0);
    k.h->show(GrownUpsCorner::createScene(GrownUpsCorner::Page::Progress));
    auto* corner = k.h->screen<GrownUpsCorner>();
    ASSERT_NE(corner, nullptr);
    chooseItem(*k.h, corner->progress().startOverButtons[2]);
    ASSERT_TRUE(corner->confirm().isOpen());
    EXPECT_EQ(k.focus().focused(), corner->confirm().noButton);
    EXPECT_FALSE(inPlay(*k.h, corner->backButton));
    pressKey(*k.h, InputKey::Enter);
    EXPECT_FALSE(corner->confirm().isOpen());
    EXPECT_EQ(k.h->engine().store().getInt(globleLevelKey(2)), 7);

    chooseItem(*k.h, corner->progress().startOverButtons[2]);
    pressKey(*k.h, InputKey::Left);
    pressKey(*k.h, InputKey::Enter);
    EXPECT_EQ(k.h->engine().store().getInt(globleLevelKey(2)), 0);
    // Tabs by keys too.
    chooseItem(*k.h, corner->tabButtons[2]);
    EXPECT_EQ(corner->page(), GrownUpsCorner::Page::About);
}

TEST(KeyMenus, TheCornersRowsOfAnotherPageAreReachedByKeys) {
    HarnessOptions o;
    o.ensureAssets = kMenuAssets;
    o.addFixtureGame = true;
    GameHarness h(o);
    ASSERT_TRUE(h.launch());
    h.runSeconds(2.0);
    h.show(GrownUpsCorner::createScene());
    auto* corner = h.screen<GrownUpsCorner>();
    ASSERT_NE(corner, nullptr);
    CornerProgressPage& page = corner->progress();
    ASSERT_NE(page.nextButton, nullptr);
    chooseItem(h, page.nextButton);
    ASSERT_EQ(page.rowsIndex(), 1);
    // The second page's rows were built by that choice; the ring reaches them.
    ASSERT_NE(page.startOverButtons[kFixtureGameIndex], nullptr);
    chooseItem(h, page.startOverButtons[kFixtureGameIndex]);
    EXPECT_TRUE(corner->confirm().isOpen());
    EXPECT_EQ(corner->confirm().game(), kFixtureGameIndex);
}

}  // namespace
