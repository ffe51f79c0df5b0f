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

#include "engine/core/host.h"

namespace tw {

int runDesktop(int argc, char** argv, const AppFactory& makeApp);

}  // namespace tw
