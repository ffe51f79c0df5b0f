// The splash screen: two pictures squashed for the phone, 2.0 s, then the main menu at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/splace_screen.h"
#include "engine/core/render.h"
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

// What the splash draws: its backdrop first, covering the whole window however the phone
// layout squashes the scene, and its artwork over it, centred and squashed to the phone's
// proportions.
TEST(Splash, DrawsTheBackdropOverTheWholeWindowAndTheArtworkSquashedOverIt) {
    GameHarness h(options());
    ASSERT_TRUE(h.launch());
    auto* splash = h.screen<SplaceScreen>();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->splashBack, nullptr);
    ASSERT_NE(splash->splashFront, nullptr);
    EXPECT_EQ(splash->splashBack->textureName(), "portrait-splash-screen.png");
    EXPECT_EQ(splash->splashFront->textureName(), "portrait_splash_screen.png");

    tw::RenderList frame;
    h.director().render(frame);
    ASSERT_EQ(frame.quads().size(), 2u);
    const auto drawn = [](const tw::DrawQuad& q) {
        return q.transform.applyToRect(tw::Rect(0, 0, q.width, q.height));
    };
    const tw::DrawQuad& back = frame.quads()[0];
    const tw::DrawQuad& front = frame.quads()[1];
    ASSERT_NE(back.image, nullptr);
    ASSERT_NE(front.image, nullptr);
    EXPECT_EQ(tw::Size(back.width, back.height), splash->splashBack->contentSize());
    EXPECT_EQ(tw::Size(front.width, front.height), splash->splashFront->contentSize());

    const tw::Rect backRect = drawn(back);
    EXPECT_LE(backRect.minX(), 0.0f);
    EXPECT_LE(backRect.minY(), 0.0f);
    EXPECT_GE(backRect.maxX(), 768.0f);
    EXPECT_GE(backRect.maxY(), 1024.0f);

    const tw::Rect frontRect = drawn(front);
    EXPECT_NEAR(frontRect.midX(), 384.0f, 1e-3);
    EXPECT_NEAR(frontRect.midY(), 512.0f, 1e-3);
    // As wide as the picture, a phone's height: 0.76 of the picture's own.
    EXPECT_NEAR(frontRect.size.width, front.width, 1e-3);
    EXPECT_NEAR(frontRect.size.height, front.height * 0.76f, 1e-3);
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
