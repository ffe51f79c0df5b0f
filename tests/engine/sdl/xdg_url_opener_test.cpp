#include "engine/sdl/xdg_url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace tw {
namespace {

namespace fs = std::filesystem;

// A stand-in for xdg-open that writes how many arguments it got and each one on its own line.
struct FakeOpener {
    fs::path dir;
    fs::path program;
    fs::path record;
    explicit FakeOpener(const std::string& name) {
        dir = fs::path(TW_TEST_TMP_DIR) / "tmp" / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        program = dir / "fake-xdg-open";
        record = dir / "record.txt";
        std::ofstream script(program);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string() << ".part'\nmv '"
               << record.string() << ".part' '" << record.string() << "'\n";
        script.close();
        fs::permissions(program, fs::perms::owner_all);
    }
    // The opener runs detached; wait (bounded) for its record to appear.
    std::string awaitRecord() const {
        for (int i = 0; i < 500 && !fs::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST(XdgUrlOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    FakeOpener fake("url_opener_literal");
    // Everything a shell would act on ($(), backquotes, ;, |, &, quotes) must arrive as typed.
    const std::string sneaky = "https://example.org/a?b=1&c=$(touch${IFS}pwned);`id`|'x'\"y\"";
    const fs::path pwned = fs::current_path() / "pwned";
    fs::remove(pwned);
    XdgUrlOpener opener(fake.program.string());
    ASSERT_TRUE(opener.open(sneaky));
    EXPECT_EQ(fake.awaitRecord(), "1\n" + sneaky + "\n");
    EXPECT_FALSE(fs::exists(pwned));
}

TEST(XdgUrlOpener, LeavesNoChildBehind) {
    FakeOpener fake("url_opener_zombie");
    XdgUrlOpener opener(fake.program.string());
    ASSERT_TRUE(opener.open("https://example.org/"));
    ASSERT_FALSE(fake.awaitRecord().empty());
    // The intermediate child was reaped by open() and the opener itself belongs to init, so
    // this process has no child left to wait for.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(XdgUrlOpener, RefusesEverythingButWebAddresses) {
    FakeOpener fake("url_opener_refused");
    XdgUrlOpener opener(fake.program.string());
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.org/",
        "https://exa mple.org/",
        "https://example.org/\n--help",
        "-https://example.org/",
        "--help",
    };
    for (const char* url : refused) EXPECT_FALSE(opener.open(url)) << url;
    EXPECT_FALSE(fs::exists(fake.record));
}

}  // namespace
}  // namespace tw
