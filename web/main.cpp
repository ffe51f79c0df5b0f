// The tarnwick program in the browser: the game with every minigame, on the web host.
#include "all_minigames.h"
#include "game_app_factory.h"
#include "main_screen.h"
#include "splace_screen.h"
#include "web_host.h"

int main() {
    return tw::runWeb([](const tw::HostInfo& host) {
        SplaceScreen::setNextScene(&MainScreen::createScene);
        registerAllMinigames();
        return createGameApp(host);
    });
}
