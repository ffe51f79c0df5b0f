// The tarnwick program: picks the host (headless with --headless, else the desktop window) and
// the application (the game, or the demo with --demo).
#include <cstdio>
#include <cstring>
#include <vector>

#include "all_minigames.h"
#include "demo_app.h"
#include "game_app_factory.h"
#include "headless_host.h"
#include "main_screen.h"
#include "splace_screen.h"

#if TW_HAVE_DESKTOP
#include "desktop_host.h"
#endif

int main(int argc, char** argv) {
    bool headless = false;
    bool wantDemo = false;
    // --demo is the program's own choice; the hosts never see it.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--demo") == 0) {
            wantDemo = true;
            continue;
        }
        if (i > 0 && std::strcmp(argv[i], "--headless") == 0) headless = true;
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    const int count = static_cast<int>(args.size()) - 1;

    tw::AppFactory factory = demo::createDemoApp;
    if (!wantDemo) {
        factory = [](const tw::HostInfo& host) {
            SplaceScreen::setNextScene(&MainScreen::createScene);
            registerAllMinigames();
            return createGameApp(host);
        };
    }

    if (headless) return tw::runHeadless(count, args.data(), factory);
#if TW_HAVE_DESKTOP
    return tw::runDesktop(count, args.data(), factory);
#else
    std::fprintf(stderr,
                 "tarnwick: this build has no desktop window; run it with --headless "
                 "(see --headless --script)\n");
    return 1;
#endif
}
