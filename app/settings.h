// The game's settings: the addresses of the maker's store page (more-games button) and of the
// review page (review prompt). Defaults come from "settings.json" beside the assets folder (so
// build/settings.json for build/assets, next to the program), and the host's command-line
// options --store-url and --review-url override them. The asset folder itself holds only
// files of the game's asset list. Only http and https addresses are accepted; anything else
// keeps the previous value. Both addresses are empty unless a build or an option sets them:
// then "More games" opens the grown-ups' corner and "Rate" its about page instead of a page
// that does not exist.
#pragma once

#include <map>
#include <string>

#include "engine/core/host.h"

struct GameSettings {
    std::string storeUrl;
    std::string reviewUrl;
    std::string platform = "headless";
};

constexpr const char* kSettingsFileName = "settings.json";

// The settings in force.
const GameSettings& gameSettings();
// "settings.json" in the folder that holds the assets folder.
std::string settingsFilePath(const std::string& assetsDir);
// Defaults, then the settings file beside host.assetsDir, then the host's options.
void loadGameSettings(const tw::HostInfo& host);
// Applies the JSON text of a settings file onto `settings` (unknown keys and bad values ignored;
// a text that is no JSON object, or nests too deeply, changes nothing and logs one line).
void applySettingsJson(const std::string& text, GameSettings& settings);
void resetGameSettings();
