// The splash screen: two full-screen pictures for 2.0 s, then the main menu at once. It takes
// no input: no touch listener, key input stays off.
#pragma once

#include "app/scene_factory.h"
#include "engine/core/tarnwick_engine.h"

class SplaceScreen : public tw::Layer {
public:
    static tw::RefPtr<tw::Scene> createScene();
    bool init() override;
    std::string className() const override { return "SplaceScreen"; }
    // Replaces the running scene with the main menu, without a fade.
    void newGame();
    // The main menu's factory, set at launch by the program (tw_app does not link the menus).
    // Without one, newGame leaves the splash showing and logs one error line to stderr.
    static void setNextScene(SceneFactory factory);

    tw::Sprite* splashBack = nullptr;
    tw::Sprite* splashFront = nullptr;
};
