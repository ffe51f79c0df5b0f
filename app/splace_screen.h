// The splash screen: two full-screen pictures for 2.0 s, then the main menu at once. It takes
// no input: no touch listener, key input stays off.
#pragma once

#include "tarnwick_engine.h"

class SplaceScreen : public tw::Layer {
public:
    static tw::RefPtr<tw::Scene> createScene();
    bool init() override;
    std::string className() const override { return "SplaceScreen"; }
    // Replaces the running scene with the main menu, without a fade.
    void newGame();

    tw::Sprite* splashBack = nullptr;
    tw::Sprite* splashFront = nullptr;
};
