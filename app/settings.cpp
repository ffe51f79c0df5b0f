#include "app/settings.h"

#include <filesystem>

#include "engine/core/json_read.h"
#include "engine/core/tarnwick_engine.h"

namespace {
GameSettings& current() {
    static GameSettings settings;
    return settings;
}

void warn(tw::Warning w, const std::string& detail) {
    if (tw::hasEngine()) tw::engine().log().warn(w, detail);
}

// A refused address leaves the value before it (the default, or the file's) in force, and
// says so: a typing error in a setting should not pass unnoticed.
// An empty value is no address at all (the shipped default): nothing to refuse.
void takeUrl(const char* name, const std::string& value, std::string& into) {
    if (value.empty()) {
        into.clear();
    } else if (tw::isOpenableUrl(value)) {
        into = value;
    } else {
        warn(tw::Warning::RefusedSetting, std::string(name) + " " + value.substr(0, 200));
    }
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
    const tw::JsonRead read = tw::readJson(text);
    if (!read.doc.is_object()) {
        const std::string why = read.tooDeep ? tw::tooDeepJsonReason() : "no JSON object";
        warn(tw::Warning::BadSettingsFile, std::string(kSettingsFileName) + " (" + why + ")");
        return;
    }
    const nlohmann::json& doc = read.doc;
    const auto take = [&](const char* key, std::string& into) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        // A list or an object is named by its kind: its text could be as long as the file.
        const std::string value = it->is_string()       ? it->get<std::string>()
                                  : it->is_structured() ? std::string(it->type_name())
                                                        : it->dump();
        takeUrl(key, value, into);
    };
    take("store-url", settings.storeUrl);
    take("review-url", settings.reviewUrl);
}

void loadGameSettings(const tw::HostInfo& host) {
    GameSettings settings;
    if (!host.platform.empty()) settings.platform = host.platform;
    std::string text;
    const tw::ReadStatus status =
        tw::readRegularFile(settingsFilePath(host.assetsDir), tw::kStoreMaxBytes, text);
    if (status == tw::ReadStatus::Ok) {
        applySettingsJson(text, settings);
    } else if (status != tw::ReadStatus::Missing) {
        // A FIFO or a device in its place is not waited on or read without end.
        warn(tw::Warning::BadSettingsFile, std::string(kSettingsFileName) + " (" +
                                               tw::describeReadStatus(status, tw::kStoreMaxBytes) +
                                               ")");
    }
    if (auto it = host.options.find("store-url"); it != host.options.end()) {
        takeUrl("store-url", it->second, settings.storeUrl);
    }
    if (auto it = host.options.find("review-url"); it != host.options.end()) {
        takeUrl("review-url", it->second, settings.reviewUrl);
    }
    current() = settings;
}
