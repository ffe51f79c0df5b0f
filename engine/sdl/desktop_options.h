// The desktop program's command line and where its files live by default.
//
//   tarnwick [--size WxH] [--fullscreen] [--assets DIR] [--store DIR] [--seed N] [--log]
//            [--script FILE|-] [--full-redraw] [--name value ...]
//
// --script plays the headless host's script language in the window (see
// engine/headless/script.h), on the same virtual clock of 60 frames a second but as fast as
// the window draws, so long runs of the real window (memory over hours of play) take minutes.
//
// Options the desktop host does not know are handed to the application as {"name", "value"}
// (HostInfo::options); one without a value (followed by nothing or by another option) gets "".
// The tarnwick program refuses names nobody reads before this parser sees them
// (program/command_line.h).
// Parsing is pure so it can be tested without a display.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tw {

struct DesktopOptions {
    // Portrait phone shape the layouts were drawn for (9:16).
    int width = 450;
    int height = 800;
    bool fullscreen = false;
    // Every changed frame drawn and presented whole instead of its damaged rectangles only.
    bool fullRedraw = false;
    std::string assetsDir;   // empty: findAssetsDir of the program's folder
    std::string storeDir;    // empty: the user's data folder (defaultStoreDir)
    uint64_t seed = 0;       // 0: a fresh seed for every start
    bool log = false;        // echo the event log on standard error
    std::string scriptPath;  // empty: play by hand; "-": the script on standard input
    std::map<std::string, std::string> extra;
};

struct DesktopOptionsResult {
    DesktopOptions options;
    bool ok = true;
    std::string error;  // what was wrong, for the usage message
};

DesktopOptionsResult parseDesktopOptions(int argc, const char* const* argv);

// "$XDG_DATA_HOME/tarnwick" when XDG_DATA_HOME is an absolute path, else
// "$HOME/.local/share/tarnwick"; empty when neither is known. Takes the variables as arguments
// (null when unset) so tests need not touch the process environment.
std::string defaultStoreDir(const char* xdgDataHome, const char* home);

// Creates dir and any missing parents with user-only permissions (0700). True when the folder
// exists afterwards.
bool makeUserOnlyDirs(const std::string& dir);

}  // namespace tw
