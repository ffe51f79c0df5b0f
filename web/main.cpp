// The tarnwick program in the browser: the game with every minigame, on the web host.
#include "all_minigames.h"
#include "game_app_factory.h"
#include "web_host.h"

int main() {
    return tw::runWeb([](const tw::HostInfo& host) {
        registerAllMinigames();
        return createGameApp(host);
    });
}
