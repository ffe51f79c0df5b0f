// The page address's options: ?log=1 echoes the event log to the console, ?seed=N seeds the
// game's random source, every other ?name=value is handed to the app as a host option.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tw {

struct WebOptions {
    bool log = false;
    uint64_t seed = 0;
    std::map<std::string, std::string> options;
};

// Reads a query string ("?log=1&seed=3&store-url=https%3A%2F%2F..."), decoding %XX and '+'.
// A malformed escape stays as it stands; a seed that is not a whole number is ignored.
WebOptions parseWebQuery(const std::string& query);

}  // namespace tw
