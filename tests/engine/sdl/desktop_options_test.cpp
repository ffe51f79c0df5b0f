/*
 * Checks how the desktop program reads its command line and where it keeps its data. Argument
 * lists go through a small wrapper to parseDesktopOptions, whose result holds either options or an
 * error text. The folder tests cover the choice of the store path from two environment values, and
 * then the permissions of folders really created on disk.
 */
#include "engine/sdl/desktop_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tw {
namespace {

// Puts a program name in front, since argument parsing starts after argv[0]. The array has no null
// at its end, so the parser must go by the count.
DesktopOptionsResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tarnwick");
    return parseDesktopOptions(static_cast<int>(args.size()), args.data());
}

TEST(DesktopOptions, DefaultsAreAPortraitPhoneWindow) {
    DesktopOptionsResult r = parse({});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.options.width, 450);
    EXPECT_EQ(r.options.height, 800);
    EXPECT_FALSE(r.options.fullscreen);
    EXPECT_FALSE(r.options.log);
    EXPECT_EQ(r.options.seed, 0u);
    EXPECT_TRUE(r.options.assetsDir.empty());
    EXPECT_TRUE(r.options.storeDir.empty());
    EXPECT_TRUE(r.options.scriptPath.empty());
    EXPECT_TRUE(r.options.extra.empty());
}

TEST(DesktopOptions, KnownOptionsAreTakenAndTheRestGoToTheApp) {
    // Names are compared whole: --store-url and --size-ish are not taken for --store and --size.
    // An unknown option takes the next word as its value unless that is an option itself, so flag
    // stays empty while size-ish gets 7. The seed is the largest 64-bit value.
    DesktopOptionsResult r =
        parse({"--size", "600x1000", "--fullscreen", "--assets", "/a", "--store=/s", "--seed",
               "18446744073709551615", "--log", "--script", "-", "--store-url", "https://x.org/p",
               "--flag", "--size-ish", "7", "--last"});
    ASSERT_TRUE(r.ok) << r.error;
    const DesktopOptions& o = r.options;
    EXPECT_EQ(o.width, 600);
    EXPECT_EQ(o.height, 1000);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.storeDir, "/s");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_TRUE(o.log);
    EXPECT_EQ(o.scriptPath, "-");
    const std::map<std::string, std::string> extra{
        {"store-url", "https://x.org/p"}, {"flag", ""}, {"size-ish", "7"}, {"last", ""}};
    EXPECT_EQ(o.extra, extra);
}

TEST(DesktopOptions, BadValuesAreRefusedWithAReason) {
    // Covers missing and empty values, malformed or oversized numbers, and words that are no
    // option. A seed that overflows must be refused, not wrapped to 0.
    const std::vector<std::vector<const char*>> cases = {
        {"--size"},
        {"--size", "450"},
        {"--size", "0x800"},
        {"--size", "450x"},
        {"--size", "-450x800"},
        {"--size", "99999x800"},
        {"--size", "450x800x2"},
        {"--seed", "12a"},
        {"--seed", "18446744073709551616"},  // one more than fits
        {"--seed"},
        {"--store"},
        {"--assets="},
        {"--script"},
        {"--script="},
        {"stray"},
        {"--"},
    };
    for (const auto& args : cases) {
        DesktopOptionsResult r = parse(args);
        std::string joined;
        for (const char* a : args) joined += std::string(a) + " ";
        EXPECT_FALSE(r.ok) << joined;
        EXPECT_FALSE(r.error.empty()) << joined;
    }
}

TEST(DesktopOptions, StoreFolderFollowsTheUserDataRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // An absolute data folder wins, even without a home. If it is unset, empty or relative,
    // .local/share under the home is used, and with neither the result is empty.
    const Case cases[] = {
        {"/data", "/home/kid", "/data/tarnwick"},
        {nullptr, "/home/kid", "/home/kid/.local/share/tarnwick"},
        {"", "/home/kid", "/home/kid/.local/share/tarnwick"},
        {"relative/dir", "/home/kid", "/home/kid/.local/share/tarnwick"},  // must be absolute
        {"/data", nullptr, "/data/tarnwick"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultStoreDir(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(DesktopOptions, StoreFolderIsCreatedForTheUserOnly) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TW_TEST_TMP_DIR) / "tmp" / "user_only_dirs";
    // Folders left by an earlier run could have other permissions, so the test starts from an
    // empty root.
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string dir = (root / "share" / "tarnwick").string();
    ASSERT_TRUE(makeUserOnlyDirs(dir));
    // The parent share is checked too, because each folder created on the way must be closed to
    // other users.
    for (const fs::path& p : {root / "share", root / "share" / "tarnwick"}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        // The mask drops the file type bits from the mode; 0700 leaves read, write and enter to
        // the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    // Asking again for a folder that exists is fine.
    EXPECT_TRUE(makeUserOnlyDirs(dir));
    // A file in the way is not a folder.
    const std::string blocked = (root / "file").string();
    FILE* f = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(makeUserOnlyDirs(blocked));
    // A file can't contain a folder, so a path that runs through one fails as well, and so does an
    // empty path.
    EXPECT_FALSE(makeUserOnlyDirs(blocked + "/below"));
    EXPECT_FALSE(makeUserOnlyDirs(""));
}

}  // namespace
}  // namespace tw
