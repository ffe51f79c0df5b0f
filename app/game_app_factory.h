// The program's application factory: reads the settings (settings.json in the assets folder,
// then the host's --store-url / --review-url options) and makes the GameApp. The program sets
// the splash's next scene (SplaceScreen::setNextScene) and calls registerAllMinigames() itself
// before this, so tw_app depends on neither the menus nor the minigames.
#pragma once

#include <memory>

#include "engine/core/application.h"
#include "engine/core/host.h"

std::unique_ptr<tw::Application> createGameApp(const tw::HostInfo& host);
