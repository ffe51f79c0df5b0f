/*
 * Keeps a table of callbacks filed under class path, method name and signature, and separately
 * judges whether a web address has a form that may be opened. A lookup hands back only the three
 * names, not the handler, so a later call searches the table again and runs whatever is registered
 * at that moment. The address check is a pure function of its text and shares no state with the
 * table.
 */
#include "engine/core/platform.h"

#include <cctype>

#include "engine/core/log.h"

namespace tw {

void ActivityBridge::registerStaticMethod(const std::string& classPath, const std::string& method,
                                          const std::string& signature,
                                          std::function<void()> handler) {
    // Registering the same three strings again replaces the earlier handler.
    methods_[Key{classPath, method, signature}] = std::move(handler);
}

std::optional<StaticMethodInfo> ActivityBridge::getStaticMethodInfo(const std::string& classPath,
                                                                    const std::string& method,
                                                                    const std::string& signature) {
    const std::string what = classPath + " " + method + " " + signature;
    if (methods_.count(Key{classPath, method, signature}) == 0) {
        log_.event("bridge", what + " not found");
        log_.warn(Warning::BridgeMethodNotFound, what);
        return std::nullopt;
    }
    log_.event("bridge", what + " found");
    return StaticMethodInfo{classPath, method, signature};
}

void ActivityBridge::callStaticVoidMethod(const StaticMethodInfo& info) {
    auto found = methods_.find(Key{info.classPath, info.methodName, info.signature});
    if (found == methods_.end() || !found->second) return;
    // A copy, so a handler that unregisters the methods does not pull itself from under its
    // own feet.
    std::function<void()> handler = found->second;
    handler();
}

namespace {

// The prefix must be lower case, because only the text is lowered before comparing. `length` is
// written on a full match alone.
bool startsWithNoCase(const std::string& text, const char* prefix, size_t& length) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    length = i;
    return true;
}

bool isHostChar(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.';
}

}  // namespace

// Schemes are case-insensitive ("HTTPS://x" is https), but nothing beyond http and https, no
// user-info part (an "@" before the host hides where the address really goes) and no spaces or
// control characters anywhere.
bool isOpenableUrl(const std::string& url) {
    constexpr size_t kMaxLength = 2048;
    if (url.empty() || url.size() > kMaxLength) return false;
    for (char ch : url) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    size_t schemeLength = 0;
    if (!startsWithNoCase(url, "https://", schemeLength) &&
        !startsWithNoCase(url, "http://", schemeLength)) {
        return false;
    }
    const size_t end = url.find_first_of("/?#", schemeLength);
    const std::string authority =
        url.substr(schemeLength, end == std::string::npos ? std::string::npos : end - schemeLength);
    const size_t colon = authority.find(':');
    // Without a colon this takes the whole authority. An "@" is refused either here, as no host
    // character, or among the port's digits when a colon precedes it.
    const std::string host = authority.substr(0, colon);
    if (host.empty() || !std::isalnum(static_cast<unsigned char>(host.front()))) return false;
    for (char ch : host) {
        if (!isHostChar(ch)) return false;
    }
    if (colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        // At most five digits keeps the number within 99999, so the sum below cannot overflow
        // before its range is checked.
        if (port.empty() || port.size() > 5) return false;
        long number = 0;
        for (char ch : port) {
            if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
            number = number * 10 + (ch - '0');
        }
        if (number < 1 || number > 65535) return false;
    }
    return true;
}

}  // namespace tw
