// What every host (headless, desktop, web) hands to the program's application factory, and the
// one class path on which hosts register the activity's static methods.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/application.h"

namespace tw {

// The activity class whose static methods the game calls through the bridge.
constexpr const char* kActivityClassPath = "org/tarnwick/game/TarnwickActivity";

struct HostInfo {
    std::string platform;   // "headless", "desktop" or "web"
    std::string assetsDir;  // the folder the engine reads assets from
    // Command-line options the host did not consume, "--name value" as {"name", "value"}
    // (for example {"store-url", "https://..."}).
    std::map<std::string, std::string> options;
};

using AppFactory = std::function<std::unique_ptr<Application>(const HostInfo&)>;

// A command-line word "--name" or "--name=value", split: the name without its dashes and the
// value written into the word, if any. Every host reads its options this way.
struct OptionWord {
    std::string name;
    std::string value;
    bool inlineValue = false;
};
inline OptionWord splitOptionWord(const std::string& arg) {
    OptionWord word;
    word.name = arg.size() > 2 ? arg.substr(2) : std::string();
    const auto eq = word.name.find('=');
    if (eq != std::string::npos) {
        word.inlineValue = true;
        word.value = word.name.substr(eq + 1);
        word.name.erase(eq);
    }
    return word;
}

// The one usage line of the tarnwick program. Whoever refuses a command line (the program or
// a host) says why in one line, then this line and where the options are listed.
inline constexpr const char kCommandUsage[] = "usage: tarnwick [--headless] [OPTION]...";
inline std::string commandLineRefusal(const std::string& why) {
    return "tarnwick: " + why + "\n" + kCommandUsage +
           "\nTry \"tarnwick --help\" for the options.\n";
}

}  // namespace tw
