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
        // The splash has frames to spare: the main menu's pictures, then the picker's, are
        // decoded there, so the menu's first frame neither decodes nor uploads them.
        std::vector<std::string> soon = MainScreen::picturesSoon();
        const std::vector<std::string> picker = LevelScene::picturesSoon();
        soon.insert(soon.end(), picker.begin(), picker.end());
        tw::engine().textures().warmSoon(std::move(soon));
        return createGameApp(host);
    });
}
