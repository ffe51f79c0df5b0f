// The desktop's exit prompt, shown when the game calls the activity's "popup1" "()V": a
// dimmed screen with a panel asking the director's exitQuestion ("Quit Tarnwick?" while the
// game has set none) and two big buttons. Yes ends the program, No closes the prompt. It is drawn
// by the engine over the running scene, so it looks the same in every backend, and it does not
// block: the game goes on stepping underneath.
//
// While shown it is the front-most touch listener and swallows every touch, so nothing under
// it reacts. A second request while one is shown leaves the one on screen.
#pragma once

#include <functional>
#include <string>

#include "engine/core/scene.h"

namespace tw {

class Director;
class Engine;
class Sprite;
class Label;

class QuitPrompt : public Layer {
public:
    static constexpr int kZOrder = 100000;

    explicit QuitPrompt(std::function<void()> onQuit);
    bool init() override;
    std::string className() const override { return "QuitPrompt"; }

    // Adds a prompt to the running scene unless one is there already; returns the prompt on
    // screen (null when no scene runs).
    static QuitPrompt* showOver(Director& director, std::function<void()> onQuit);
    // The prompt among the scene's children, if any.
    static QuitPrompt* findIn(Node* scene);

    Sprite* yesButton() const { return yes_; }
    Sprite* noButton() const { return no_; }
    Label* title() const { return title_; }
    Sprite* panel() const { return panel_; }

private:
    enum class Button { None, Yes, No };
    Button buttonAt(Vec2 worldPoint) const;
    void press(Button b, bool down);

    std::function<void()> onQuit_;
    Sprite* panel_ = nullptr;
    Sprite* yes_ = nullptr;
    Sprite* no_ = nullptr;
    Label* title_ = nullptr;
    float yesScale_ = 1.0f;
    float noScale_ = 1.0f;
    Button pressed_ = Button::None;
    int pressedTouch_ = -1;
};

// Registers the desktop's handlers for the activity's static methods on kActivityClassPath:
// "popup1" "()V" shows the prompt over the running scene and returns at once; its Yes button
// calls onQuit.
void registerDesktopActivity(Engine& engine, std::function<void()> onQuit);

}  // namespace tw
