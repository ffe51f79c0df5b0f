// The program's application factory: reads the settings (settings.json in the assets folder,
// then the host's --store-url / --review-url options) and makes the GameApp. The program calls
// registerAllMinigames() itself before this, so tw_app does not depend on the minigames.
#pragma once

#include <memory>

#include "application.h"
#include "host.h"

std::unique_ptr<tw::Application> createGameApp(const tw::HostInfo& host);
