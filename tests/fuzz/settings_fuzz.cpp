// A settings file as a build or a hand edit may leave it: applied over settings already in
// force, it either sets an address the game may open or leaves the one before it.
#include <cstdint>
#include <string>

#include "app/settings.h"
#include "engine/core/platform.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameSettings before;
    before.storeUrl = "https://store.example.org/";
    before.reviewUrl = "https://review.example.org/";
    GameSettings settings = before;
    applySettingsJson(text, settings);
    for (const auto& [now, then] : {std::pair{settings.storeUrl, before.storeUrl},
                                    std::pair{settings.reviewUrl, before.reviewUrl}}) {
        tw::fuzz::require(now == then || now.empty() || tw::isOpenableUrl(now),
                          "an address is one the game may open, or the one before it");
    }
    tw::fuzz::require(settings.platform == before.platform, "the file does not set the platform");
    return 0;
}
