// The tarnwick program in the browser: the game with every minigame, on the web host.
#include "app/game_app_factory.h"
#include "app/splace_screen.h"
#include "engine/web/web_host.h"
#include "menus/level_scene.h"
#include "menus/main_screen.h"
#include "minigames/all_minigames.h"

int main() {
    return tw::runWeb([](const tw::HostInfo& host) {
        SplaceScreen::setNextScene(&MainScreen::createScene);
        registerAllMinigames();
        // The splash has frames to spare: the pictures after the main menu start decoding there.
        tw::engine().textures().warmSoon(LevelScene::picturesSoon());
        return createGameApp(host);
    });
}
