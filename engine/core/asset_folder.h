// Where a program finds its assets without being told: "assets" beside the program while it
// runs from its build folder, else "../share/tarnwick/assets" from the program's folder, which is
// where `make install` and the Debian package put them (bin/tarnwick, share/tarnwick/assets).
// Both are relative to the program, so an install under any prefix or DESTDIR works unchanged.
#pragma once

#include <string>

namespace tw {

// The share folder below an install prefix that holds the assets folder and settings.json.
constexpr const char* kInstalledDataDir = "share/tarnwick";

// programDir: the folder of the running program. Returns the build-folder layout's folder when
// it exists, else the installed layout's when that exists, else the build-folder one (so that
// a message names the folder a developer expects).
std::string findAssetsDir(const std::string& programDir);

// Empty when dir is an existing folder, else what is wrong with it ("no such folder",
// "is a file, not a folder"), for a command-line message.
std::string folderProblem(const std::string& dir);

}  // namespace tw
