// Scene: the root of what the director runs. Layer: a full-screen node that a screen class
// derives from; it can receive key releases and registers its own touch listener.
//
// A screen is made the same way everywhere:
//   static tw::RefPtr<tw::Scene> createScene() {
//       auto scene = tw::Scene::create();
//       auto layer = tw::makeRef<MainScreen>();
//       if (layer->init()) scene->addChild(layer);
//       return scene;
//   }
//   bool MainScreen::init() { if (!tw::Layer::init()) return false; ...; return true; }
#pragma once

#include <string>

#include "engine/core/node.h"

namespace tw {

// The Back key and Escape both arrive with this code.
constexpr int kKeyBack = 6;

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    Scene();
    const char* kind() const override { return "Scene"; }
};

class Layer : public Node {
public:
    Layer();
    ~Layer() override;
    // The engine's own set-up: content size = window size, anchor at the centre (so a scale of
    // the layer pivots on the screen's centre), position names the lower-left corner.
    virtual bool init();
    const char* kind() const override { return "Layer"; }

    // Key releases reach onKeyReleased only while key input is on.
    void setKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
    bool isKeyboardEnabled() const { return keyboardEnabled_; }
    virtual void onKeyReleased(int /*keyCode*/) {}

private:
    bool keyboardEnabled_ = false;
};

}  // namespace tw
