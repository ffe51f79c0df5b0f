// The splash screen: two pictures squashed for the phone, 2.0 s, then the main menu at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/splace_screen.h"
#include "menus/main_screen.h"
#include "tests/support/game_harness.h"

namespace {

HarnessOptions options() {
    HarnessOptions o;
    o.ensureAssets = kMenuAssets;
    return o;
}

TEST(Splash, MainMenuReplacesItAtExactlyTwoSecondsWithoutFade) {
    GameHarness h(options());
    ASSERT_TRUE(h.launch());
    h.runFrames(119);
    EXPECT_NE(h.screen<SplaceScreen>(), nullptr);
    h.runFrames(1);
    ASSERT_NE(h.screen<MainScreen>(), nullptr);
    EXPECT_FALSE(h.director().isInTransition());
    ASSERT_TRUE(h.sceneTime("MainScreen").has_value());
    EXPECT_DOUBLE_EQ(*h.sceneTime("MainScreen"), 2.0);
    EXPECT_EQ(h.scenesSince(0), (std::vector<std::string>{"SplaceScreen", "MainScreen"}));
}

TEST(Splash, TapsAndBackKeyDoNothing) {
    GameHarness h(options());
    ASSERT_TRUE(h.launch());
    auto* splash = h.screen<SplaceScreen>();
    ASSERT_NE(splash, nullptr);
    const size_t m = h.mark();
    for (int frame = 0; frame < 119; ++frame) {
        // Taps all over the screen, and the Back key, on every frame.
        h.tapAt(splash,
                {static_cast<float>(frame * 37 % 768), static_cast<float>(frame * 53 % 1024)});
        h.keyBack();
        h.runFrames(1);
    }
    EXPECT_NE(h.screen<SplaceScreen>(), nullptr);
    EXPECT_EQ(h.exitPromptCalls(), 0);
    EXPECT_TRUE(h.recordsSince(m, "bridge").empty());
    EXPECT_TRUE(h.effectsSince(m).empty());
    EXPECT_TRUE(h.scenesSince(m).empty());
    h.runFrames(1);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
}

TEST(Splash, PicturesAreSquashedForThePhone) {
    GameHarness h(options());
    ASSERT_TRUE(h.launch());
    auto* splash = h.screen<SplaceScreen>();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->splashBack, nullptr);
    ASSERT_NE(splash->splashFront, nullptr);
    EXPECT_EQ(splash->splashBack->textureName(), "portrait-splash-screen.png");
    EXPECT_EQ(splash->splashFront->textureName(), "portrait_splash_screen.png");
    EXPECT_FLOAT_EQ(splash->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(splash->scaleY(), 0.76f);
    EXPECT_FLOAT_EQ(splash->splashBack->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(splash->splashBack->scaleY(), 1.35f);
    EXPECT_FLOAT_EQ(splash->splashFront->scaleY(), 1.0f);
    for (const tw::Sprite* s : {splash->splashBack, splash->splashFront}) {
        EXPECT_EQ(s->position(), tw::Vec2(384, 512));
    }
    // The front artwork draws over the backdrop.
    const auto order = splash->sortedChildren();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], splash->splashBack);
    EXPECT_EQ(order[1], splash->splashFront);
    // The centre of the screen stays where it is; a design y moves towards it by 0.76.
    const tw::Vec2 top = splash->convertToWorldSpace({384, 1024});
    EXPECT_NEAR(top.y, 512 + 512 * 0.76f, 1e-3);
    EXPECT_EQ(splash->convertToWorldSpace({384, 512}), tw::Vec2(384, 512));
}

// tw_app does not link the menus: a program that forgets to hand the splash its next scene gets
// a splash that stays and says why, not a crash.
TEST(Splash, WithoutANextSceneItStaysAndSaysSo) {
    GameHarness h(options());
    ASSERT_TRUE(h.launch());
    SplaceScreen::setNextScene(nullptr);
    testing::internal::CaptureStderr();
    h.runFrames(121);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(h.screen<SplaceScreen>(), nullptr);
    EXPECT_EQ(h.scenesSince(0), std::vector<std::string>{"SplaceScreen"});
    EXPECT_NE(err.find("E/splash: no next scene"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The next program launch sets it again.
    SplaceScreen::setNextScene(&MainScreen::createScene);
}

}  // namespace
