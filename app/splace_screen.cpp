/*
 * Shows two full-window pictures, then replaces itself with the scene from the factory set at
 * launch. The factory is kept outside the layer, so it can be set before any splash exists, and it
 * is called only when the delay ends.
 */
#include "app/splace_screen.h"

#include <cstdio>

#include "app/layout.h"

namespace {
constexpr float kSplashSeconds = 2.0f;

SceneFactory& nextScene() {
    static SceneFactory factory = nullptr;
    return factory;
}
}  // namespace

void SplaceScreen::setNextScene(SceneFactory factory) { nextScene() = factory; }

tw::RefPtr<tw::Scene> SplaceScreen::createScene() {
    auto scene = tw::Scene::create();
    auto layer = tw::makeRef<SplaceScreen>();
    // If init fails, the scene is still returned, but empty and with no timer to leave it.
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool SplaceScreen::init() {
    if (!tw::Layer::init()) return false;
    const tw::Size win = layoutWinSize();
    const float sx = layoutSx(), sy = layoutSy();

    auto back = tw::Sprite::create("portrait-splash-screen.png");
    back->setPosition(win.width / 2, win.height / 2);
    back->setScale(sx, sy);
    addChild(back);
    splashBack = back;

    auto front = tw::Sprite::create("portrait_splash_screen.png");
    front->setPosition(win.width / 2, win.height / 2);
    front->setScale(sx, sy);
    addChild(front);
    splashFront = front;

    scheduleOnce([this] { newGame(); }, kSplashSeconds);

    setScaleY(scaleY() * kPhoneSquash);
    // The layer's squash also shrinks its children, so the back picture is stretched to 0.76 *
    // 1.35 = 1.026 of the window height and still covers it. The front picture keeps the squash.
    splashBack->setScaleY(splashBack->scaleY() * kBackdropStretch);
    return true;
}

void SplaceScreen::newGame() {
    if (!nextScene()) {
        std::fprintf(stderr, "E/splash: no next scene was set at launch; the splash stays\n");
        return;
    }
    tw::engine().director().replaceScene(nextScene()());
}
