// The page address's options as the web host reads them.
#include "engine/web/web_query.h"

#include <gtest/gtest.h>

namespace {

using Options = std::map<std::string, std::string>;

// Each row gives the complete result, so a key taken as log or seed must not turn up among the
// options as well, and a seed that fails to parse must vanish from both.
TEST(WebQuery, LogSeedAndHostOptions) {
    struct Case {
        const char* query;
        bool log;
        // 0 also stands for no seed given. The largest row is 2^64 - 1, the top of uint64_t, so
        // parsing through a signed or narrower type would fail it.
        uint64_t seed;
        Options options;
    };
    const Case cases[] = {
        {"", false, 0, {}},
        {"?", false, 0, {}},
        {"?log=1", true, 0, {}},
        {"?log", true, 0, {}},
        {"?log=true&seed=42", true, 42, {}},
        {"?log=0", false, 0, {}},
        {"log=1", true, 0, {}},  // without the question mark
        {"?seed=18446744073709551615", false, 18446744073709551615ull, {}},
        // Not a whole number: no seed, not an option either.
        {"?seed=12abc", false, 0, {}},
        {"?seed=-3", false, 0, {}},
        {"?seed=", false, 0, {}},
        {"?store-url=https%3A%2F%2Fshop.example%2Fkids%3Fage%3D3&x=a+b",
         false,
         0,
         {{"store-url", "https://shop.example/kids?age=3"}, {"x", "a b"}}},
        // Empty parts and nameless values are skipped; a later value wins.
        {"?&&=7&x=1&x=2&", false, 0, {{"x", "2"}}},
        {"?flag", false, 0, {{"flag", ""}}},
        // A value may hold '='.
        {"?q=a=b", false, 0, {{"q", "a=b"}}},
    };
    for (const Case& c : cases) {
        // The checks below are shared by all rows, so the trace is what names the failing query.
        SCOPED_TRACE(c.query);
        const tw::WebOptions got = tw::parseWebQuery(c.query);
        EXPECT_EQ(got.log, c.log);
        EXPECT_EQ(got.seed, c.seed);
        EXPECT_EQ(got.options, c.options);
    }
}

// The values are matched exactly, including case: "webgl" picks a backend while "WebGL" falls back
// to Auto.
TEST(WebQuery, HowFramesArePresented) {
    struct Case {
        const char* query;
        tw::WebPresent present;
        bool check;
    };
    const Case cases[] = {
        {"", tw::WebPresent::Auto, false},
        {"?present=webgl", tw::WebPresent::WebGL, false},
        {"?present=canvas&presentcheck=1", tw::WebPresent::Canvas, true},
        {"?presentcheck", tw::WebPresent::Auto, true},
        // Anything else leaves the choice to the browser.
        {"?present=gpu&presentcheck=0", tw::WebPresent::Auto, false},
        {"?present=WebGL", tw::WebPresent::Auto, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const tw::WebOptions got = tw::parseWebQuery(c.query);
        EXPECT_EQ(got.present, c.present);
        EXPECT_EQ(got.presentCheck, c.check);
        // Both keys are used up even when their value is not recognised, so "present=gpu" leaves
        // no option behind.
        EXPECT_TRUE(got.options.empty());
    }
}

// Decoding is a single pass. In "%%41" the first percent sign is not followed by two hex digits
// and stays, then "%41" becomes "A", giving "%A".
TEST(WebQuery, MalformedEscapesStayAsTheyStand) {
    struct Case {
        const char* query;
        // A std::string because the "%00x" row expects a NUL byte followed by "x", which a plain C
        // string would cut to nothing.
        std::string value;
    };
    const Case cases[] = {
        {"?v=100%", "100%"},   {"?v=%4", "%4"},
        {"?v=%zz1", "%zz1"},   {"?v=%41%42", "AB"},
        {"?v=%4a%4A", "JJ"},   {"?v=%%41", "%A"},
        {"?v=%2B+%2b", "+ +"}, {"?v=%00x", std::string("\0x", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Options got = tw::parseWebQuery(c.query).options;
        // Stops here when the key is missing, since at() below would throw.
        ASSERT_EQ(got.count("v"), 1u);
        EXPECT_EQ(got.at("v"), c.value);
    }
}

}  // namespace
