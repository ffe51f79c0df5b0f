// The desktop host: an SDL2 window with GPU drawing, SDL2_mixer sound, mouse, touch and keys,
// the store in the user's data folder, web addresses through xdg-open and the exit prompt.
//
//   int main(int argc, char** argv) { return tw::runDesktop(argc, argv, makeGameApp); }
//
// It owns the frame loop: events, then one engine step with the real time since the last
// frame (at most 0.1 s, so a stall does not make the game jump), then drawing, paced by vsync.
// While the game is in the background (window minimised) it sleeps on the event queue.
// Command line: see desktop_options.h. Returns the program's exit status.
#pragma once

#include <string>

#include "engine/core/host.h"

namespace tw {

// How the desktop knows the window: appId is its X11 class and Wayland app id, which must be
// the desktop entry's name (or its StartupWMClass) for a dock to show the entry's icon and
// name; iconFile, a picture in the asset folder, is the window's own icon (_NET_WM_ICON).
// Either may be empty: SDL then names the window after the program and shows no icon.
struct WindowIdentity {
    std::string appId;
    std::string iconFile;
};

int runDesktop(int argc, char** argv, const AppFactory& makeApp,
               const WindowIdentity& identity = {});

}  // namespace tw
