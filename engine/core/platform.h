// What a host (headless, desktop, web) provides beyond drawing and sound: opening a web
// address, and the bridge to static methods of the platform's activity.
//
// Only http and https addresses ever reach UrlOpener: Engine::openURL refuses anything else
// with a warning. On hosts other than Android the host registers native handlers for the
// activity's static methods (for example the exit prompt "popup1" with signature "()V").
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace tw {

class EventLog;

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const std::string& url) = 0;
};

// The default when a host gives none: opens nothing. Engine::openURL has already logged the
// address ("url ADDRESS"), which is all a test needs.
class NullUrlOpener : public UrlOpener {
public:
    bool open(const std::string&) override { return true; }
};

struct StaticMethodInfo {
    std::string classPath;
    std::string methodName;
    std::string signature;
};

class ActivityBridge {
public:
    explicit ActivityBridge(EventLog& log) : log_(log) {}
    void registerStaticMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature, std::function<void()> handler);
    void unregisterAll() { methods_.clear(); }
    // Logs "bridge CLASS METHOD SIGNATURE found|not found"; nullopt when there is no such method
    // (plus one warning).
    std::optional<StaticMethodInfo> getStaticMethodInfo(const std::string& classPath,
                                                        const std::string& method,
                                                        const std::string& signature);
    // Calls a method found before; does nothing when it has gone meanwhile.
    void callStaticVoidMethod(const StaticMethodInfo& info);

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    EventLog& log_;
    std::map<Key, std::function<void()>> methods_;
};

// True for addresses that may be handed to the platform: http:// or https:// followed by a host,
// with no control characters or spaces.
bool isOpenableUrl(const std::string& url);

}  // namespace tw
