// What a host (headless, desktop, web) provides beyond drawing and sound: opening a web
// address, the bridge to static methods of the platform's activity, and asset files that may
// still be on their way.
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
#include <vector>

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

// Hosts that fetch assets while the game runs (the browser) answer whether files are there
// yet; every other host has them all from the start. Names are relative to the asset folder
// ("small_3.png").
class AssetFetcher {
public:
    virtual ~AssetFetcher() = default;
    // True when every file of `need` can be read now (or never will be: the host gave up on
    // it and the engine draws its placeholder). Otherwise false, and the host fetches `need`
    // at once. Either way `soon` is fetched next, ahead of anything else still waiting. Cheap
    // enough to ask every frame.
    virtual bool ready(const std::vector<std::string>& need,
                       const std::vector<std::string>& soon) = 0;
};

class LocalAssets : public AssetFetcher {
public:
    bool ready(const std::vector<std::string>&, const std::vector<std::string>&) override {
        return true;
    }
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
