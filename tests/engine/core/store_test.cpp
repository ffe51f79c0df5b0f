#include "store.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "log.h"
#include "media_test_support.h"

namespace tw {
namespace {

using testing::fileExists;
using testing::makeScratchFolder;
using testing::readFile;
using testing::writeFile;

std::unique_ptr<KeyValueStore> openStore(const std::string& folder, EventLog& log) {
    return std::make_unique<KeyValueStore>(std::make_unique<FileStorage>(folder), log);
}

TEST(Store, MissingKeysReadFalseAndZeroOrTheGivenDefault) {
    EventLog log;
    auto store = openStore(makeScratchFolder("store-missing"), log);
    EXPECT_FALSE(store->getBool("Launch"));
    EXPECT_EQ(store->getInt("GlobleLevel_3"), 0);
    EXPECT_TRUE(store->getBool("Launch", true));
    EXPECT_EQ(store->getInt("MemoryLevel", 7), 7);
    EXPECT_FALSE(store->hasKey("Launch"));
    EXPECT_TRUE(log.records().empty());
}

TEST(Store, ValuesSurviveSaveAndReloadAsReadableJson) {
    const std::string folder = makeScratchFolder("store-roundtrip");
    EventLog log;
    {
        auto store = openStore(folder, log);
        store->setBool("Launch", true);
        store->setBool("SFXOnOff", false);
        store->setInt("GlobleLevel_0", 3);
        store->setInt("GlobleLevel_6", -12);
        store->setInt("MemoryLevel", 2147483647);
        ASSERT_TRUE(store->save());
    }
    // A person (or a test) can read the file: one flat JSON object with booleans and integers.
    const nlohmann::json doc = nlohmann::json::parse(readFile(folder + "/store.json"));
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"Launch": true, "SFXOnOff": false,
        "GlobleLevel_0": 3, "GlobleLevel_6": -12, "MemoryLevel": 2147483647})"));
    EXPECT_FALSE(fileExists(folder + "/store.json.tmp"));

    auto again = openStore(folder, log);
    EXPECT_TRUE(again->getBool("Launch"));
    EXPECT_TRUE(again->hasKey("SFXOnOff"));
    EXPECT_FALSE(again->getBool("SFXOnOff", true));
    EXPECT_EQ(again->getInt("GlobleLevel_0"), 3);
    EXPECT_EQ(again->getInt("GlobleLevel_6"), -12);
    EXPECT_EQ(again->getInt("MemoryLevel"), 2147483647);
    EXPECT_EQ(log.warningCount(Warning::CorruptStore), 0);
}

TEST(Store, SetsAndSavesAreLogged) {
    EventLog log;
    auto store = openStore(makeScratchFolder("store-log"), log);
    store->setBool("Launch", true);
    store->setBool("MusicOnOff", false);
    store->setInt("GlobleLevel_2", 14);
    store->save();
    std::vector<std::string> details;
    for (const LogRecord& r : log.recordsOf("store")) details.push_back(r.detail);
    EXPECT_EQ(details, (std::vector<std::string>{"set Launch true", "set MusicOnOff false",
                                                 "set GlobleLevel_2 14", "save"}));
}

TEST(Store, BoolAndIntKeysReadEachOthersValuesAsNumbersAndTruth) {
    const std::string folder = makeScratchFolder("store-types");
    // A hand-prepared file may use 1/0 for switches; the last set decides what is written.
    writeFile(folder + "/store.json",
              R"({"MusicOnOff": 1, "SFXOnOff": 0, "Launch": true, "Big": 99999999999})");
    EventLog log;
    auto store = openStore(folder, log);
    struct Case {
        const char* key;
        bool asBool;
        int asInt;
    };
    const Case cases[] = {
        {"MusicOnOff", true, 1},
        {"SFXOnOff", false, 0},
        {"Launch", true, 1},
        {"Big", true, 2147483647},  // too big for an int: saturates instead of wrapping
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store->getBool(c.key), c.asBool) << c.key;
        EXPECT_EQ(store->getInt(c.key), c.asInt) << c.key;
    }
    store->setInt("Launch", 5);
    store->setBool("MusicOnOff", false);
    const nlohmann::json doc = nlohmann::json::parse(store->toJson());
    EXPECT_TRUE(doc["Launch"].is_number_integer());
    EXPECT_EQ(doc["Launch"], 5);
    EXPECT_TRUE(doc["MusicOnOff"].is_boolean());
    EXPECT_EQ(log.warningCount(Warning::CorruptStore), 0);
}

TEST(Store, SaveInterruptedBeforeRenameLeavesTheOldFileWhole) {
    const std::string folder = makeScratchFolder("store-crash");
    EventLog log;
    auto storage = std::make_unique<FileStorage>(folder);
    FileStorage* file = storage.get();
    KeyValueStore store(std::move(storage), log);
    store.setInt("GlobleLevel_1", 4);
    store.setBool("Launch", true);
    ASSERT_TRUE(store.save());
    const std::string before = readFile(folder + "/store.json");

    store.setInt("GlobleLevel_1", 5);
    store.setBool("Launch", false);
    file->simulateCrashBeforeRename(true);
    EXPECT_FALSE(store.save());
    // The new text got as far as the temporary file, the store itself is untouched.
    EXPECT_EQ(readFile(folder + "/store.json"), before);
    EXPECT_NE(readFile(folder + "/store.json.tmp").find("\"GlobleLevel_1\": 5"), std::string::npos);

    // After the "crash": a fresh start reads the old values, no corruption reported.
    EventLog relaunchLog;
    auto relaunched = openStore(folder, relaunchLog);
    EXPECT_EQ(relaunched->getInt("GlobleLevel_1"), 4);
    EXPECT_TRUE(relaunched->getBool("Launch"));
    EXPECT_FALSE(relaunchLog.hasWarning(Warning::CorruptStore));

    // The next save that completes replaces the file (and the stale temporary file) cleanly.
    relaunched->setInt("GlobleLevel_1", 6);
    ASSERT_TRUE(relaunched->save());
    EXPECT_FALSE(fileExists(folder + "/store.json.tmp"));
    EventLog thirdLog;
    EXPECT_EQ(openStore(folder, thirdLog)->getInt("GlobleLevel_1"), 6);
}

TEST(Store, CorruptFilesStartEmptyAreKeptAsideAndAreReplacedByTheNextSave) {
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02not json at all\xff"},
        {"truncated", R"({"Launch": true, "GlobleLevel_0": 3)"},
        {"truncated-mid-value", R"({"Launch": tr)"},
        {"array", R"([{"Launch": true}])"},
        {"string-value", R"({"Launch": "yes"})"},
        {"fraction-value", R"({"GlobleLevel_0": 2.5})"},
        {"null-value", R"({"Launch": null})"},
        {"nested-object", R"({"Launch": {"value": true}})"},
        {"too-big-unsigned", R"({"GlobleLevel_0": 18446744073709551615})"},
        {"bare-number", "42"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = makeScratchFolder(std::string("store-corrupt-") + c.name);
        writeFile(folder + "/store.json", c.content);
        EventLog log;
        auto store = openStore(folder, log);
        EXPECT_FALSE(store->hasKey("Launch"));
        EXPECT_FALSE(store->hasKey("GlobleLevel_0"));
        EXPECT_EQ(store->getInt("GlobleLevel_0"), 0);
        EXPECT_EQ(log.warningCount(Warning::CorruptStore), 1);
        ASSERT_EQ(log.recordsOf("warn").size(), 1u);
        EXPECT_NE(log.recordsOf("warn")[0].detail.find("store.json.corrupt-1"), std::string::npos);
        EXPECT_EQ(log.recordsOf("warn")[0].detail.find(folder), std::string::npos);
        // The bad bytes are kept, byte for byte, for someone to look at.
        EXPECT_EQ(readFile(folder + "/store.json.corrupt-1"), c.content);
        EXPECT_FALSE(fileExists(folder + "/store.json"));

        store->setInt("GlobleLevel_0", 1);
        ASSERT_TRUE(store->save());
        EventLog reloadLog;
        EXPECT_EQ(openStore(folder, reloadLog)->getInt("GlobleLevel_0"), 1);
        EXPECT_FALSE(reloadLog.hasWarning(Warning::CorruptStore));
    }
}

TEST(Store, ASecondCorruptFileDoesNotOverwriteTheFirstOneKeptAside) {
    const std::string folder = makeScratchFolder("store-corrupt-twice");
    writeFile(folder + "/store.json", "first bad");
    EventLog log;
    openStore(folder, log);
    writeFile(folder + "/store.json", "second bad");
    openStore(folder, log);
    EXPECT_EQ(readFile(folder + "/store.json.corrupt-1"), "first bad");
    EXPECT_EQ(readFile(folder + "/store.json.corrupt-2"), "second bad");
    EXPECT_EQ(log.warningCount(Warning::CorruptStore), 2);
}

TEST(Store, AMissingFolderIsCreatedAndAnUnwritableOneFailsWithOneWarning) {
    const std::string base = makeScratchFolder("store-folders");
    EventLog log;
    auto store = openStore(base + "/deeper/still", log);
    store->setBool("Launch", true);
    EXPECT_TRUE(store->save());
    EXPECT_TRUE(fileExists(base + "/deeper/still/store.json"));

    // A plain file where the folder should be: saving cannot work, and says so once.
    writeFile(base + "/blocked", "x");
    auto blocked = openStore(base + "/blocked", log);
    blocked->setBool("Launch", true);
    EXPECT_FALSE(blocked->save());
    EXPECT_FALSE(blocked->save());
    EXPECT_EQ(log.warningCount(Warning::StoreWriteFailed), 1);
    EXPECT_TRUE(blocked->getBool("Launch"));  // the values in memory stay usable
}

}  // namespace
}  // namespace tw
