/*
 * Sorts each SDL event by type and sends it one of two ways: mouse and fingers become touches on
 * the dispatcher, while keys, pad buttons and stick pushes go to the focus ring when there is one.
 * Between events it remembers which touches are down, which controllers are open and which side
 * each stick axis is on. A move or up is passed on only for a touch whose down was recorded here.
 * setWindowScale has to run before the first finger event and again when the window's size
 * changes, as finger positions are multiplied by the frame size it stores.
 */
#include "engine/sdl/desktop_input.h"

#include <algorithm>

#include "engine/core/event_dispatcher.h"
#include "engine/core/scene.h"

namespace tw {

namespace {
// Past this the stick counts as pushed; it must come back under half of it to push again.
constexpr int kStickPush = 16000;
}  // namespace

// The map holds just the pads handle opened and has not yet closed, so each is closed once. This
// has to run while SDL's controller subsystem is still up.
DesktopInput::~DesktopInput() {
    for (const auto& c : controllers_) SDL_GameControllerClose(c.second);
}

// Goes by keycode, so the keyboard layout decides, not the key's place. On false, out is left as
// it was.
bool DesktopInput::focusKeyFor(const SDL_Keysym& key, InputKey& out) {
    switch (key.sym) {
        case SDLK_TAB:
            // KMOD_SHIFT is the bits of both Shift keys together, so a non-zero test accepts
            // either one, whatever other modifiers are held.
            out = (key.mod & KMOD_SHIFT) != 0 ? InputKey::ShiftTab : InputKey::Tab;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out = InputKey::Enter;
            return true;
        case SDLK_SPACE:
            out = InputKey::Space;
            return true;
        case SDLK_LEFT:
            out = InputKey::Left;
            return true;
        case SDLK_RIGHT:
            out = InputKey::Right;
            return true;
        case SDLK_UP:
            out = InputKey::Up;
            return true;
        case SDLK_DOWN:
            out = InputKey::Down;
            return true;
        default:
            return false;
    }
}

// A button not listed, such as the guide button, gives false and leaves out alone; handle still
// counts it as input but presses nothing.
bool DesktopInput::focusKeyForButton(Uint8 button, InputKey& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = InputKey::PadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = InputKey::PadRight;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = InputKey::PadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = InputKey::PadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            out = InputKey::PadB;
            return true;
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_Y:
        case SDL_CONTROLLER_BUTTON_START:
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = InputKey::PadA;
            return true;
        default:
            return false;
    }
}

// Two thresholds turn a stick's travel into single presses. Sideways readings of 5000, 17000,
// 12000, 17000, 3000, 17000 give the sides 0, 1, 1, 1, 0, 1, so PadRight is sent twice. From 8000
// to 16000 the old side stands, which keeps a stick trembling near the push point from pressing
// again and again.
void DesktopInput::handleAxis(const SDL_ControllerAxisEvent& a) {
    if (a.axis != SDL_CONTROLLER_AXIS_LEFTX && a.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // An axis not seen before starts at 0, centred. The key has both controller and axis, so two
    // pads, or x and y of one stick, never disturb each other.
    int& side = axisSide_[{a.which, a.axis}];
    const int value = a.value;
    int now = side;
    if (value > kStickPush) {
        now = 1;
    } else if (value < -kStickPush) {
        now = -1;
    } else if (value > -kStickPush / 2 && value < kStickPush / 2) {
        now = 0;
    }
    if (now == side) return;
    // Stored even without a focus ring. A swing straight from -1 to 1 is a change as well, so it
    // presses without a stop in the middle.
    side = now;
    if (now == 0 || !focus_) return;
    // SDL's y axis grows downwards, as the screen's does.
    if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        focus_->keyPressed(now > 0 ? InputKey::PadRight : InputKey::PadLeft);
    } else {
        focus_->keyPressed(now > 0 ? InputKey::PadDown : InputKey::PadUp);
    }
}

// Gives the lowest free id above the mouse's: with 1 and 3 down the next finger is 2. Ids are used
// again once their finger is up.
int DesktopInput::newFingerId() const {
    int id = kMouseTouchId + 1;
    auto taken = [&](int candidate) {
        return std::any_of(fingers_.begin(), fingers_.end(),
                           [&](const auto& f) { return f.second.id == candidate; });
    };
    while (taken(id)) ++id;
    return id;
}

// SDL's finger ids can be any 64-bit value, so the map gives each a small id for as long as it is
// down. A position of 0.5, 0.25 in a 1000 by 2000 frame becomes 500, 500. Any type but down and
// motion ends the touch, so callers must pass finger events only.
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
    // Fingers still on the glass after cancelAll also stop here, so a cancelled touch is not moved
    // or ended later.
    if (it == fingers_.end()) return;  // began before the window had it
    // Copied because the erase below destroys the entry before the id is used.
    const int id = it->second.id;
    if (type == SDL_FINGERMOTION) {
        it->second.point = point;
        dispatcher_.touchMoved(id, point);
    } else {
        fingers_.erase(it);
        dispatcher_.touchEnded(id, point);
    }
}

// True says the event is of a kind dealt with here, even if nothing came of it, as with a right
// click or a mouse move with no button down.
bool DesktopInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // The mouseDown_ test stops a second mouse's button from beginning touch 0 twice.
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
            // After cancelAll mouseDown_ is false, so the late release of a cancelled press is
            // dropped.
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
        case SDL_KEYUP: {
            const SDL_Keycode sym = e.key.keysym.sym;
            const bool back = sym == SDLK_ESCAPE || sym == SDLK_AC_BACK;
            // Backspace counts only with a focus ring; without one, just Escape and the Back key
            // reach the dispatcher.
            if (focus_ && (back || sym == SDLK_BACKSPACE)) {
                focus_->keyPressed(InputKey::Escape);
            } else if (back) {
                dispatcher_.keyReleased(kKeyBack);
            }
            return true;
        }
        case SDL_KEYDOWN: {
            InputKey key = InputKey::Enter;
            if (focus_ && e.key.repeat == 0 && focusKeyFor(e.key.keysym, key)) {
                focus_->keyPressed(key);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // which is the device index here; the events that follow name the instance.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // Opening a pad that is already open returns the same handle with its use count
                // raised, so this close only gives back the extra count and the kept pad stays
                // open.
                if (controllers_.count(id) != 0) {
                    SDL_GameControllerClose(pad);
                } else {
                    controllers_[id] = pad;
                }
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(e.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            InputKey key = InputKey::PadA;
            if (focus_ && focusKeyForButton(e.cbutton.button, key)) focus_->keyPressed(key);
            return true;
        }
        case SDL_CONTROLLERBUTTONUP:
            return true;
        case SDL_CONTROLLERAXISMOTION:
            handleAxis(e.caxis);
            return true;
        default:
            return false;
    }
}

// Both the mouse flag and the finger map are cleared before their cancels go out, so a handler
// that calls back into cancelAll does not cancel the same touch twice.
void DesktopInput::cancelAll() {
    if (mouseDown_) {
        mouseDown_ = false;
        dispatcher_.touchCancelled(kMouseTouchId, lastMouse_);
    }
    // Copied first: a cancel handler may do anything, and the map must not change under us.
    const auto fingers = fingers_;
    fingers_.clear();
    for (const auto& f : fingers) dispatcher_.touchCancelled(f.second.id, f.second.point);
}

}  // namespace tw
