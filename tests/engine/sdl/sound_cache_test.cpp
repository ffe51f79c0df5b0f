#include "engine/sdl/sound_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tw {
namespace {

// Each step: play (find, and insert on a miss) one path of the given size, then trim with the
// paths listed as sounding; the values freed by that step, in order.
struct Step {
    std::string path;
    size_t bytes;
    std::vector<std::string> sounding;
    std::vector<std::string> freed;
};

TEST(SoundCache, GivesUpTheLeastRecentlyPlayedThatIsNotSounding) {
    const std::vector<Step> steps = {
        {"a", 40, {}, {}},
        {"b", 40, {}, {}},
        {"c", 40, {}, {"a"}},     // over 100: the oldest goes
        {"b", 40, {}, {}},        // a hit: b becomes the most recent
        {"d", 40, {}, {"c"}},     // c is now older than b
        {"e", 40, {"b"}, {"d"}},  // b is sounding: d goes though it is newer
        {"f", 90, {"f"}, {"b", "e"}},
        {"g", 200, {"f", "g"}, {}},  // everything sounding stays, even over the budget
        {"h", 10, {"g", "h"}, {"f"}},
    };
    SoundCache<std::string> cache(100);
    for (const Step& s : steps) {
        if (cache.find(s.path) == nullptr) cache.insert(s.path, s.path, s.bytes);
        const auto busy = [&](const std::string& v) {
            return std::find(s.sounding.begin(), s.sounding.end(), v) != s.sounding.end();
        };
        EXPECT_EQ(cache.trim(busy), s.freed) << "after " << s.path;
    }
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.bytes(), 210u);
    auto all = cache.takeAll();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"g", "h"}));
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(SoundCache, ThousandsOfDifferentClipsStayWithinTheBudget) {
    SoundCache<int> cache(1000);
    size_t freed = 0;
    for (int i = 0; i < 5000; ++i) {
        const std::string path = "voice/word_" + std::to_string(i % 400) + ".mp3";
        if (cache.find(path) == nullptr) cache.insert(path, i, 30 + i % 70);
        freed += cache.trim(nullptr).size();
        ASSERT_LE(cache.bytes(), 1000u) << i;
    }
    EXPECT_LE(cache.count(), 1000u / 30);
    EXPECT_GT(freed, 4000u);
}

}  // namespace
}  // namespace tw
