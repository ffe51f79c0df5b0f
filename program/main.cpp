// The tarnwick program: picks the host (headless with --headless, else the desktop window) and
// the application (the game, or the demo with --demo).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/game_app_factory.h"
#include "app/splace_screen.h"
#include "engine/core/host.h"
#include "engine/headless/headless_host.h"
#include "menus/main_screen.h"
#include "minigames/all_minigames.h"
#include "program/command_line.h"
#include "program/demo_app.h"
#include "tarnwick_version.h"

#if TW_HAVE_DESKTOP
#include "engine/sdl/desktop_host.h"
#include "engine/sdl/desktop_options.h"
#endif

namespace {

// The folder --help names for the progress: what this very start would use.
std::string storeFolderForHelp(const program::CommandLine& line) {
    // A folder given with --store wins, even over the temporary one of --headless.
    if (!line.storeDir.empty()) return line.storeDir;
    if (line.headless) return "a new temporary folder, removed at exit";
#if TW_HAVE_DESKTOP
    // getenv gives null for an unset variable, and it is passed on as such.
    const std::string dir = tw::defaultStoreDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!dir.empty()) return dir;
    return "none: neither HOME nor XDG_DATA_HOME is set";
#else
    return "none: this build has only the headless host";
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // Drops the program name. With argc 0 both ends are argv and the list is empty, not a range
    // that runs backwards.
    const std::vector<std::string> given(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const program::CommandLine line = program::readCommandLine(given);
    // Errors come before --help, so "--help --bogus" is refused with status 2 and prints no help.
    if (!line.error.empty()) {
        std::fputs(tw::commandLineRefusal(line.error).c_str(), stderr);
        return 2;
    }
    if (line.help) {
        const std::string assets = line.assetsDir.empty() ? tw::defaultAssetsDir() : line.assetsDir;
        std::fputs(program::helpText(storeFolderForHelp(line), assets).c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("tarnwick %s\n", kTarnwickVersion);
        return 0;
    }

    const bool headless = line.headless;
    bool wantDemo = false;
    // --demo is the program's own choice; the hosts never see it.
    std::vector<char*> args;
    // An exact comparison is enough, as readCommandLine has already refused "--demo=x". Entry 0 is
    // kept whatever it says, since it is the program name.
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--demo") == 0) {
            wantDemo = true;
            continue;
        }
        args.push_back(argv[i]);
    }
    // Hosts get the usual argv shape, with a null after the last word that count leaves out:
    // "tarnwick --demo --headless" becomes two words and a null, so count is 2.
    args.push_back(nullptr);
    const int count = static_cast<int>(args.size()) - 1;

    tw::AppFactory factory = demo::createDemoApp;
    if (!wantDemo) {
        // Nothing in here runs until the host calls the factory. The next scene and the minigames
        // are then in place before the game application is created; the demo skips both.
        factory = [](const tw::HostInfo& host) {
            SplaceScreen::setNextScene(&MainScreen::createScene);
            registerAllMinigames();
            return createGameApp(host);
        };
    }

    if (headless) return tw::runHeadless(count, args.data(), factory);
#if TW_HAVE_DESKTOP
    return tw::runDesktop(count, args.data(), factory, {kTarnwickAppId, "window_icon.png"});
#else
    std::fprintf(stderr,
                 "tarnwick: this build has no desktop window; run it with --headless "
                 "(see --headless --script)\n");
    // Status 1 tells a build that cannot open a window from a refused command line, which gives 2.
    return 1;
#endif
}
