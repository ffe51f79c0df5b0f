#include "settings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform.h"

namespace {
GameSettings& current() {
    static GameSettings settings;
    return settings;
}

void takeUrl(const std::string& value, std::string& into) {
    if (tw::isOpenableUrl(value)) into = value;
}
}  // namespace

const GameSettings& gameSettings() { return current(); }

std::string settingsFilePath(const std::string& assetsDir) {
    std::filesystem::path assets = std::filesystem::path(assetsDir).lexically_normal();
    // "build/assets/" names the same folder as "build/assets".
    if (!assets.has_filename()) assets = assets.parent_path();
    return (assets.parent_path() / kSettingsFileName).string();
}

void resetGameSettings() { current() = GameSettings(); }

void applySettingsJson(const std::string& text, GameSettings& settings) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return;
    const auto take = [&](const char* key, std::string& into) {
        auto it = doc.find(key);
        if (it != doc.end() && it->is_string()) takeUrl(it->get<std::string>(), into);
    };
    take("store-url", settings.storeUrl);
    take("review-url", settings.reviewUrl);
}

void loadGameSettings(const tw::HostInfo& host) {
    GameSettings settings;
    if (!host.platform.empty()) settings.platform = host.platform;
    std::ifstream in(settingsFilePath(host.assetsDir), std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        applySettingsJson(text.str(), settings);
    }
    if (auto it = host.options.find("store-url"); it != host.options.end()) {
        takeUrl(it->second, settings.storeUrl);
    }
    if (auto it = host.options.find("review-url"); it != host.options.end()) {
        takeUrl(it->second, settings.reviewUrl);
    }
    current() = settings;
}
