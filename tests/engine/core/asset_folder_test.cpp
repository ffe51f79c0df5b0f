// Where a program finds its assets without --assets: beside itself in the build folder, else in
// ../share/tarnwick/assets as installed.
#include "engine/core/asset_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tw {
namespace {

namespace fs = std::filesystem;

// Gives the running test an empty folder named after it, so tests do not see each other's files.
// It is cleared before use and not afterwards, so the result of a failed run stays on disk to look
// at.
fs::path freshDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(TW_TEST_TMP_DIR) / "tmp" / "asset_folder" / info->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(AssetFolder, BuildFolderFirstThenTheInstalledShareFolder) {
    struct Case {
        const char* name;
        // Which of the two candidate folders exist before the search.
        bool beside, installed;
        const char* expected;  // relative to the prefix folder
    };
    const Case cases[] = {
        {"build_folder", true, false, "bin/assets"},
        {"installed", false, true, "share/tarnwick/assets"},
        {"both", true, true, "bin/assets"},
        // Neither: the build-folder name, so a message names what a developer expects.
        {"neither", false, false, "bin/assets"},
    };
    const fs::path root = freshDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A prefix per case, so folders made for one row cannot satisfy the search of the next.
        const fs::path prefix = root / c.name;
        fs::create_directories(prefix / "bin");
        if (c.beside) fs::create_directories(prefix / "bin" / "assets");
        if (c.installed) fs::create_directories(prefix / "share" / "tarnwick" / "assets");
        // Compared as paths rather than strings, so a doubled separator would not matter.
        EXPECT_EQ(fs::path(findAssetsDir((prefix / "bin").string())), prefix / c.expected);
    }
}

// An entry with the right name is not enough: the search must check that it is a folder and go on
// to the installed place if it is not.
TEST(AssetFolder, AFileNamedAssetsIsNoFolder) {
    const fs::path prefix = freshDir();
    fs::create_directories(prefix / "bin");
    // The temporary stream closes at the end of the statement, so the file exists before the
    // search.
    std::ofstream(prefix / "bin" / "assets") << "not a folder";
    fs::create_directories(prefix / "share" / "tarnwick" / "assets");
    EXPECT_EQ(fs::path(findAssetsDir((prefix / "bin").string())),
              prefix / "share" / "tarnwick" / "assets");
}

TEST(AssetFolder, FolderProblemsSayWhatIsWrong) {
    const fs::path dir = freshDir();
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(folderProblem(dir.string()), "");
    EXPECT_EQ(folderProblem((dir / "missing").string()), "no such folder");
    EXPECT_EQ(folderProblem((dir / "file").string()), "is a file, not a folder");
    EXPECT_EQ(folderProblem(""), "no such folder");
}

}  // namespace
}  // namespace tw
