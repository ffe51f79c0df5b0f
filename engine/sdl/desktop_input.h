// Turns SDL's mouse, finger and key events into the engine's touches and key releases.
//
// The left mouse button is touch 0 (down, drag, up). Each finger on a touch screen is a touch
// of its own, numbered from 1 upwards while it is down, so a finger never takes the mouse's id.
// Mouse events that SDL makes up from fingers are ignored, or every tap would count twice.
// Escape and the platform's Back key arrive as kKeyBack on release; other keys are not used by
// the game. Points are converted to window pixels (the renderer's output), which is what the
// director's frame size is measured in.
#pragma once

#include <SDL.h>

#include <map>

#include "engine/core/geometry.h"

namespace tw {

class EventDispatcher;

class DesktopInput {
public:
    static constexpr int kMouseTouchId = 0;

    explicit DesktopInput(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {}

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

private:
    struct Finger {
        int id = 0;
        Vec2 point;
    };
    Vec2 fromPoints(int x, int y) const { return {x * pixelsPerPoint_.x, y * pixelsPerPoint_.y}; }
    int newFingerId() const;
    void handleFinger(const SDL_TouchFingerEvent& f, Uint32 type);

    EventDispatcher& dispatcher_;
    Vec2 pixelsPerPoint_{1.0f, 1.0f};
    Size framePixels_{1.0f, 1.0f};
    bool mouseDown_ = false;
    Vec2 lastMouse_;
    std::map<SDL_FingerID, Finger> fingers_;
};

}  // namespace tw
