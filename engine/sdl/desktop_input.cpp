/*
 * Feeds SDL mouse, finger and key events to the dispatcher as touches and key releases. The mouse
 * is dealt with in handle(), fingers go on to handleFinger(), and both scale positions to frame
 * pixels, so setWindowScale() has to hold current values before events arrive. The button flag and
 * the finger map record which touches are open; a move or end with no open touch is dropped, and
 * cancelAll() closes what is left.
 */
#include "engine/sdl/desktop_input.h"

#include <algorithm>

#include "engine/core/event_dispatcher.h"
#include "engine/core/scene.h"

namespace tw {

// Counts up from 1 to the lowest id no finger holds: with 1 and 3 down the next is 2. An id is
// used again once its finger has lifted.
int DesktopInput::newFingerId() const {
    int id = kMouseTouchId + 1;
    auto taken = [&](int candidate) {
        return std::any_of(fingers_.begin(), fingers_.end(),
                           [&](const auto& f) { return f.second.id == candidate; });
    };
    while (taken(id)) ++id;
    return id;
}

void DesktopInput::handleFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
    const Vec2 point{f.x * framePixels_.width, f.y * framePixels_.height};
    auto it = fingers_.find(f.fingerId);
    if (type == SDL_FINGERDOWN) {
        // A second down for a finger already down means its up was lost: end the old touch.
        if (it != fingers_.end()) {
            dispatcher_.touchCancelled(it->second.id, it->second.point);
            fingers_.erase(it);
        }
        const int id = newFingerId();
        fingers_[f.fingerId] = Finger{id, point};
        dispatcher_.touchBegan(id, point);
        return;
    }
    if (it == fingers_.end()) return;  // began before the window had it
    const int id = it->second.id;
    if (type == SDL_FINGERMOTION) {
        // Kept so that a later cancel, which brings no position of its own, can report where the
        // finger last was.
        it->second.point = point;
        dispatcher_.touchMoved(id, point);
    } else {
        // Forgotten before the dispatch, so a handler that asks touchesDown() no longer counts
        // this finger; id was copied out because erasing invalidates the iterator.
        fingers_.erase(it);
        dispatcher_.touchEnded(id, point);
    }
}

bool DesktopInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                mouseDown_) {
                return true;
            }
            mouseDown_ = true;
            lastMouse_ = fromPoints(e.button.x, e.button.y);
            dispatcher_.touchBegan(kMouseTouchId, lastMouse_);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
            lastMouse_ = fromPoints(e.motion.x, e.motion.y);
            dispatcher_.touchMoved(kMouseTouchId, lastMouse_);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_) {
                return true;
            }
            mouseDown_ = false;
            lastMouse_ = fromPoints(e.button.x, e.button.y);
            dispatcher_.touchEnded(kMouseTouchId, lastMouse_);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(e.tfinger, e.type);
            return true;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                dispatcher_.keyReleased(kKeyBack);
            }
            return true;
        case SDL_KEYDOWN:
            return true;
        default:
            return false;
    }
}

void DesktopInput::cancelAll() {
    if (mouseDown_) {
        // Cleared before the dispatch, so a release arriving later finds no open touch and is
        // dropped.
        mouseDown_ = false;
        dispatcher_.touchCancelled(kMouseTouchId, lastMouse_);
    }
    // Copied first: a cancel handler may do anything, and the map must not change under us.
    const auto fingers = fingers_;
    fingers_.clear();
    for (const auto& f : fingers) dispatcher_.touchCancelled(f.second.id, f.second.point);
}

}  // namespace tw
