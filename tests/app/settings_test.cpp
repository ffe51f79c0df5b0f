// Settings: the store and review addresses from the settings file and the command line, and
// the layout rule's factors.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/layout.h"
#include "tests/support/game_harness.h"

namespace {

// The expected result wherever a value is refused or absent. Cases compare with this object
// instead of repeating literals, so only the shipped-file test pins what the defaults are.
const GameSettings kDefaults;

TEST(Settings, FileValuesApplyOnlyWhenTheyAreWebAddresses) {
    struct Case {
        const char* json;
        std::string store, review;
    };
    // One refusal reason per case: wrong scheme, wrong JSON type, a space in the address, a list
    // at the top level, broken text and no text. The "javascript:alert(1)" case needs the R"x(
    // delimiter because its text contains )" and would end a plain raw string early.
    const Case cases[] = {
        {R"({"store-url": "https://a.example/s", "review-url": "http://b.example/r"})",
         "https://a.example/s", "http://b.example/r"},
        {R"({"store-url": "ftp://a.example/s"})", kDefaults.storeUrl, kDefaults.reviewUrl},
        {R"x({"store-url": "javascript:alert(1)", "review-url": 7})x", kDefaults.storeUrl,
         kDefaults.reviewUrl},
        {R"({"store-url": "https://a.example/with space"})", kDefaults.storeUrl,
         kDefaults.reviewUrl},
        {R"(["https://a.example/s"])", kDefaults.storeUrl, kDefaults.reviewUrl},
        {"{not json", kDefaults.storeUrl, kDefaults.reviewUrl},
        {"", kDefaults.storeUrl, kDefaults.reviewUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new object for each case, so a refused value is seen to leave the defaults and not an
        // address accepted by the case before.
        GameSettings s;
        applySettingsJson(c.json, s);
        EXPECT_EQ(s.storeUrl, c.store);
        EXPECT_EQ(s.reviewUrl, c.review);
    }
}

TEST(Settings, CommandLineOverridesTheFileWhichOverridesTheDefaults) {
    const std::string dir = makeHarnessTempDir("settings");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first load. The file goes beside "assets", a folder this test never creates: only its path
    // is needed to find the settings.
    std::ofstream(dir + "/settings.json")
        << R"({"store-url": "https://file.example/store", "review-url": "https://file.example/rev"})";
    struct Case {
        std::map<std::string, std::string> options;
        std::string store, review;
    };
    // The last case mixes both outcomes: the mailto address is refused, so the store address falls
    // back to the file's value and not to the default, while the valid review address still
    // replaces the file's.
    const Case cases[] = {
        {{}, "https://file.example/store", "https://file.example/rev"},
        {{{"store-url", "https://cli.example/store"}},
         "https://cli.example/store",
         "https://file.example/rev"},
        {{{"review-url", "http://cli.example/rev"}, {"store-url", "mailto:x@y"}},
         "https://file.example/store",
         "http://cli.example/rev"},
    };
    for (const Case& c : cases) {
        tw::HostInfo host;
        host.platform = "desktop";
        host.assetsDir = dir + "/assets/";
        host.options = c.options;
        loadGameSettings(host);
        EXPECT_EQ(gameSettings().storeUrl, c.store);
        EXPECT_EQ(gameSettings().reviewUrl, c.review);
        EXPECT_EQ(gameSettings().platform, "desktop");
    }
    // With no settings file at this path and no options, both addresses must return to the
    // defaults. The load before left a file address and a command line address in the shared
    // settings, so this also shows that each load starts afresh.
    tw::HostInfo bare;
    bare.assetsDir = dir + "/missing/assets";
    loadGameSettings(bare);
    EXPECT_EQ(gameSettings().storeUrl, kDefaults.storeUrl);
    EXPECT_EQ(gameSettings().reviewUrl, kDefaults.reviewUrl);
    std::filesystem::remove_all(dir);
    // The loaded settings are shared by the whole process; without the reset, later tests would
    // start from this one's values.
    resetGameSettings();
}

// Whenever a configured address is refused, one line says so and the value before it stays;
// a settings file that is no regular file (a FIFO here) is not waited on.
TEST(Settings, ARefusedAddressOrAnOddSettingsFileIsLogged) {
    HarnessOptions o;
    // Port 70000 is above 65535, the highest a port can be, so the address is refused although its
    // scheme is fine.
    o.hostOptions = {{"store-url", "https://cli.example:70000/"}};
    GameHarness h(o);
    const std::string dir = makeHarnessTempDir("settings-odd");
    std::filesystem::create_directories(dir + "/assets");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // A loader that opened the path without checking its type would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo((dir + "/settings.json").c_str(), 0600), 0);
    tw::HostInfo host;
    host.assetsDir = dir + "/assets";
    host.options = o.hostOptions;
    loadGameSettings(host);
    EXPECT_EQ(gameSettings().storeUrl, kDefaults.storeUrl);
    std::vector<std::string> warnings;
    for (const tw::LogRecord& r : h.log().recordsOf("warn")) warnings.push_back(r.detail);
    // The order matters: the file is tried first and the command line is applied after it, so the
    // file's line comes before the refused option's.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "settings file unusable, defaults used: settings.json (not a regular "
                            "file)",
                            "configured address refused, previous value kept: store-url "
                            "https://cli.example:70000/"}));

    // Keys are judged one by one: the refused review address does not stop the valid store address
    // in the same text from being applied.
    GameSettings s;
    applySettingsJson(R"({"review-url": 7, "store-url": "https://ok.example/"})", s);
    EXPECT_EQ(s.storeUrl, "https://ok.example/");
    EXPECT_EQ(s.reviewUrl, kDefaults.reviewUrl);
    // One refusal from the load above and one from the direct call. The unusable file is logged as
    // a warning too but does not count as a refused setting.
    EXPECT_EQ(h.log().warningCount(tw::Warning::RefusedSetting), 2);
    EXPECT_EQ(h.log().recordsOf("warn").back().detail,
              "configured address refused, previous value kept: review-url 7");
    std::filesystem::remove_all(dir);
    resetGameSettings();
}

// A settings file that is no JSON object, or nests a hundred thousand lists deep (far under
// the size cap), leaves the defaults and says so in one line; a list where an address belongs
// is named by its kind, not written out.
TEST(Settings, AnUnusableSettingsFileLeavesTheDefaultsWithOneLine) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* name;
        std::string json;
        const char* line;
    };
    // The unfinished case is both too deep and invalid JSON, and the depth is what gets reported.
    // In the last case the lists are only a few levels deep, well within 64, so the file itself is
    // usable and just the address is refused.
    const Case cases[] = {
        {"too deep", "{\"store-url\": " + deep + "}",
         "settings file unusable, defaults used: settings.json (nested more than 64 deep)"},
        {"too deep and unfinished", "{\"store-url\": " + std::string(100000, '['),
         "settings file unusable, defaults used: settings.json (nested more than 64 deep)"},
        {"not json", "{\"store-url\": ",
         "settings file unusable, defaults used: settings.json (no "
         "JSON object)"},
        {"a list", R"(["https://a.example/s"])",
         "settings file unusable, defaults used: settings.json (no JSON object)"},
        {"a list for an address", R"({"store-url": [[["https://a.example/s"]]]})",
         "configured address refused, previous value kept: store-url array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case starts with an empty log, which lets the check below demand
        // exactly one warning. It has to exist before the load, since the warning is read from its
        // log.
        GameHarness h;
        const std::string dir = makeHarnessTempDir("settings-unusable");
        std::filesystem::create_directories(dir + "/assets");
        std::ofstream(dir + "/settings.json") << c.json;
        tw::HostInfo host;
        host.assetsDir = dir + "/assets";
        loadGameSettings(host);
        EXPECT_EQ(gameSettings().storeUrl, kDefaults.storeUrl);
        EXPECT_EQ(gameSettings().reviewUrl, kDefaults.reviewUrl);
        const auto warnings = h.log().recordsOf("warn");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].detail, c.line);
        std::filesystem::remove_all(dir);
        resetGameSettings();
    }
}

// The path is worked out from the text alone; none of these folders has to exist. The trailing
// slash matters: taking the parent of "build/assets/" without dropping it first would give
// "build/assets", and the file would be sought inside the asset folder.
TEST(Settings, FileLiesBesideTheAssetFolder) {
    EXPECT_EQ(settingsFilePath("build/assets"), "build/settings.json");
    EXPECT_EQ(settingsFilePath("build/assets/"), "build/settings.json");
    EXPECT_EQ(settingsFilePath("/opt/tarnwick/assets"), "/opt/tarnwick/settings.json");
}

// The default build names no address, so nothing points at a page that does not exist: "More
// games" and "Rate" then open the grown-ups' corner. A build that has addresses writes them in.
TEST(Settings, ShippedSettingsFileHoldsNoAddress) {
    std::ifstream in(TW_SETTINGS_SOURCE);
    ASSERT_TRUE(in);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, broken text gives a discarded value that is no object, so the
    // next line fails the test cleanly instead of throwing.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(doc.is_object());
    // The "?" fallback makes a missing key fail, so the shipped file has to keep both keys.
    EXPECT_EQ(doc.value("store-url", "?"), "");
    EXPECT_EQ(doc.value("review-url", "?"), "");
    GameSettings s;
    applySettingsJson(text, s);
    EXPECT_EQ(s.storeUrl, "");
    EXPECT_EQ(s.reviewUrl, "");
    EXPECT_EQ(kDefaults.storeUrl, "");
    EXPECT_EQ(kDefaults.reviewUrl, "");
}

TEST(Layout, FactorsFollowTheWindowShape) {
    struct Case {
        tw::Size win;
        float sx, sy;
    };
    // A portrait window is measured against 768 x 1024 and a landscape one against 1024 x 768:
    // 1080 / 768 = 1.40625 and 1920 / 1024 = 1.875, while 2048 / 1024 and 1536 / 768 both give 2.
    // A square window is neither, and both its sides are divided by 1024.
    const Case cases[] = {
        {{768, 1024}, 1.0f, 1.0f},        {{1536, 2048}, 2.0f, 2.0f},
        {{1080, 1920}, 1.40625f, 1.875f}, {{1024, 768}, 1.0f, 1.0f},
        {{2048, 1536}, 2.0f, 2.0f},       {{800, 800}, 800.0f / 1024, 800.0f / 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win.width);
        EXPECT_FLOAT_EQ(layoutSxFor(c.win), c.sx);
        EXPECT_FLOAT_EQ(layoutSyFor(c.win), c.sy);
    }
}

}  // namespace
