// Writes the harness's current frame as a PNG through the headless rasteriser, for the programs
// that draw the README's pictures. Prints the path on success; names the program and the path on
// standard error when the file cannot be written.
#pragma once

#include <string>

class GameHarness;

bool writeHarnessShot(GameHarness& harness, const std::string& path, const char* program);
