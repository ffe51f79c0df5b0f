// Writes the harness's current frame as a PNG through the headless rasteriser, for the programs
// that draw the README's pictures. Prints the path on success; names the program and the path on
// standard error when the file cannot be written.
#pragma once

#include <string>

#include "tests/support/game_harness.h"

// The README's pictures are drawn at a phone's 9:16, where the layers' vertical squash makes
// every screen look as players see it; at the 3:4 design size round things look flattened.
constexpr float kShotWidth = 720;
constexpr float kShotHeight = 1280;

// Harness options for a README picture: the phone frame, everything else as given.
inline HarnessOptions shotOptions(HarnessOptions options = {}) {
    options.frameSize = tw::Size{kShotWidth, kShotHeight};
    return options;
}

bool writeHarnessShot(GameHarness& harness, const std::string& path, const char* program);
