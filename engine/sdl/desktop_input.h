// Turns SDL's mouse, finger and key events into the engine's touches and key releases.
//
// The left mouse button is touch 0 (down, drag, up). Each finger on a touch screen is a touch
// of its own, numbered from 1 upwards while it is down, so a finger never takes the mouse's id.
// Mouse events that SDL makes up from fingers are ignored, or every tap would count twice.
// Escape and the platform's Back key arrive as kKeyBack on release. With a focus ring, the keys
// that move and choose (Tab, Shift+Tab, the arrows, Enter, Space) go to it as they are pressed
// (a held key does not repeat: a child's switch held down chooses once), Escape and Backspace on
// release, which is the Back key unless a line is started; game controllers, opened as they are
// plugged in, give their d-pad and left stick as directions, A and the other face and shoulder
// buttons as a choice and B as Escape. Points are converted to window pixels (the renderer's
// output), which is what the director's frame size is measured in.
#pragma once

#include <SDL.h>

#include <map>

#include "engine/core/focus_manager.h"
#include "engine/core/geometry.h"

namespace tw {

class EventDispatcher;

class DesktopInput {
public:
    static constexpr int kMouseTouchId = 0;

    explicit DesktopInput(EventDispatcher& dispatcher, FocusManager* focus = nullptr)
        : dispatcher_(dispatcher), focus_(focus) {}
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Window pixels per window point (above 1 on high-density screens) and the frame size in
    // pixels, which finger positions (0..1) are scaled to.
    void setWindowScale(Vec2 pixelsPerPoint, Size framePixels) {
        pixelsPerPoint_ = pixelsPerPoint;
        framePixels_ = framePixels;
    }
    // Hands the event on when it is input; true when it was.
    bool handle(const SDL_Event& event);
    // Every touch still down ends as cancelled (the window went away from under the finger).
    void cancelAll();
    int touchesDown() const { return (mouseDown_ ? 1 : 0) + static_cast<int>(fingers_.size()); }
    int controllersOpen() const { return static_cast<int>(controllers_.size()); }

    // The focus key a key press stands for (none for keys the game does not use).
    static bool focusKeyFor(const SDL_Keysym& key, InputKey& out);
    // The focus key a controller button stands for.
    static bool focusKeyForButton(Uint8 button, InputKey& out);

private:
    struct Finger {
        int id = 0;
        Vec2 point;
    };
    Vec2 fromPoints(int x, int y) const { return {x * pixelsPerPoint_.x, y * pixelsPerPoint_.y}; }
    int newFingerId() const;
    void handleFinger(const SDL_TouchFingerEvent& f, Uint32 type);

    void handleAxis(const SDL_ControllerAxisEvent& a);

    EventDispatcher& dispatcher_;
    FocusManager* focus_ = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    // Which way each stick axis points now (-1, 0, 1), so a push counts once.
    std::map<std::pair<SDL_JoystickID, Uint8>, int> axisSide_;
    Vec2 pixelsPerPoint_{1.0f, 1.0f};
    Size framePixels_{1.0f, 1.0f};
    bool mouseDown_ = false;
    Vec2 lastMouse_;
    std::map<SDL_FingerID, Finger> fingers_;
};

}  // namespace tw
