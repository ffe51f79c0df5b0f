/*
 * Turns the page address's query string into WebOptions in one pass from left to right. Each piece
 * between '&' signs is split at its first '=' and only then decoded, so an escaped '&' or '='
 * stays part of its name or value. Known names set their own fields and the rest land in the
 * options map, where a repeated name keeps its last value.
 */
#include "engine/web/web_query.h"

#include <cstdlib>

namespace tw {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // A negative result marks a character that is no hex digit; decodeQueryPart tests both digits
    // for it before it uses them.
    return -1;
}

std::string decodeQueryPart(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
                   hexValue(s[i + 2]) >= 0) {
            // For example %2F gives 2 * 16 + 15 = 47, which is '/'. The two digits are then
            // skipped, so decoded text is never decoded again.
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

WebOptions parseWebQuery(const std::string& query) {
    WebOptions out;
    size_t at = !query.empty() && query[0] == '?' ? 1 : 0;
    while (at < query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(at, end - at);
        // Steps past the '&'; after the last piece this lies beyond the end and stops the loop.
        at = end + 1;
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        // Without an '=' eq is npos and substr takes the whole piece, so "?log" has the name "log"
        // and an empty value, which turns the log on.
        const std::string name = decodeQueryPart(part.substr(0, eq));
        const std::string value =
            eq == std::string::npos ? "" : decodeQueryPart(part.substr(eq + 1));
        if (name.empty()) continue;
        if (name == "log") {
            out.log = value.empty() || value == "1" || value == "true";
        } else if (name == "seed") {
            char* stop = nullptr;
            const unsigned long long seed = std::strtoull(value.c_str(), &stop, 10);
            // The whole value must be consumed: "12x" stops at 'x' and leaves the seed as it was.
            // The minus sign is tested apart because strtoull accepts it and wraps the number
            // round.
            if (!value.empty() && value[0] != '-' && *stop == '\0') out.seed = seed;
        } else if (name == "present") {
            // An unknown value falls back to Auto.
            out.present = value == "webgl"    ? WebPresent::WebGL
                          : value == "canvas" ? WebPresent::Canvas
                                              : WebPresent::Auto;
        } else if (name == "presentcheck") {
            out.presentCheck = value.empty() || value == "1" || value == "true";
        } else {
            out.options[name] = value;
        }
    }
    return out;
}

}  // namespace tw
