// The headless driver's script language: one command per line, run in order.
//
//   wait SECONDS              advance the clock by round(SECONDS * 60) whole frames
//   tap X Y                   touch down, one frame, touch up at the same point
//   down X Y | move X Y | up X Y
//   cancel X Y                the system takes the touch away there (the mouse left the
//                             window, the app went to the background): no release
//   drag X1 Y1 X2 Y2 SECONDS  down at the start; then for each of round(SECONDS * 60) frames
//                             one frame and a move along the straight line; the last move
//                             reaches the end point and the up follows it there
//   key back                  release of the Back key (code 6)
//   key tab | shift+tab | enter | space | left | right | up | down | escape
//                             a key press for the focus ring (escape: cancel a started line,
//                             else the Back key)
//   pad a | b | left | right | up | down
//                             a game controller's button or d-pad
//   background | foreground   the app leaves for / returns from the background
//   shot FILE.png             render the frame and write it as PNG
//   dump FILE.json | dump -   the running scene as one JSON line (to a file or standard output)
//
// X and Y are window pixels with the origin at the top left, as on a touchscreen. Input is
// delivered at once when its line runs, between frames; the frame after it sees its effects.
// Blank lines and lines whose first non-blank character is '#' do nothing.
#pragma once

#include <string>

#include "engine/core/focus_manager.h"
#include "engine/core/geometry.h"

namespace tw {

enum class ScriptOp {
    Nothing,
    Wait,
    Tap,
    Down,
    Move,
    Up,
    Cancel,
    Drag,
    KeyBack,
    Key,
    Background,
    Foreground,
    Shot,
    Dump,
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Nothing;
    Vec2 point;                      // tap/down/move/up/cancel; drag's start
    Vec2 endPoint;                   // drag's end
    int frames = 0;                  // wait and drag
    std::string file;                // shot and dump ("-" for standard output)
    InputKey key = InputKey::Enter;  // key and pad
};

// Frames of 1/60 s closest to `seconds`.
int framesForSeconds(double seconds);

// Parses one script line. A malformed line returns false and says why in `reason`.
bool parseScriptLine(const std::string& line, ScriptCommand& out, std::string& reason);

}  // namespace tw
