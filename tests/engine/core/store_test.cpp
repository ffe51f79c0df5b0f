#include "engine/core/store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "tests/engine/core/media_test_support.h"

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
        // The bad bytes are kept, byte for byte, for someone to look at, and the store itself
        // now says what it holds: nothing, so the next start does not set it aside again.
        EXPECT_EQ(readFile(folder + "/store.json.corrupt-1"), c.content);
        EXPECT_EQ(nlohmann::json::parse(readFile(folder + "/store.json")),
                  nlohmann::json::object());
        EventLog secondLog;
        openStore(folder, secondLog);
        EXPECT_TRUE(secondLog.recordsOf("warn").empty());

        store->setInt("GlobleLevel_0", 1);
        ASSERT_TRUE(store->save());
        EventLog reloadLog;
        EXPECT_EQ(openStore(folder, reloadLog)->getInt("GlobleLevel_0"), 1);
        EXPECT_FALSE(reloadLog.hasWarning(Warning::CorruptStore));
        EXPECT_FALSE(fileExists(folder + "/store.json.corrupt-2"));
    }
}

// One bad value costs only its own key: every valid key stays, the bad one reads as missing
// (so the launch gives it its default), the original is kept aside once and one line says which.
TEST(Store, ABadValueLosesOnlyItsOwnKey) {
    struct Case {
        const char* name;
        std::string content;
        const char* badKey;
    };
    const Case cases[] = {
        {"string", R"({"Launch": true, "SFXOnOff": "no", "GlobleLevel_2": 5})", "SFXOnOff"},
        {"fraction", R"({"Launch": true, "SFXOnOff": 1.5, "GlobleLevel_2": 5})", "SFXOnOff"},
        {"null", R"({"Launch": true, "MemoryLevel": null, "GlobleLevel_2": 5})", "MemoryLevel"},
        {"object", R"({"Launch": true, "GlobleLevel_0": {"v": 1}, "GlobleLevel_2": 5})",
         "GlobleLevel_0"},
        {"too-big",
         R"({"Launch": true, "GlobleLevel_6": 18446744073709551615, "GlobleLevel_2": 5})",
         "GlobleLevel_6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = makeScratchFolder(std::string("store-bad-value-") + c.name);
        writeFile(folder + "/store.json", c.content);
        EventLog log;
        auto store = openStore(folder, log);
        EXPECT_TRUE(store->getBool("Launch"));
        EXPECT_EQ(store->getInt("GlobleLevel_2"), 5);
        EXPECT_FALSE(store->hasKey(c.badKey));
        ASSERT_EQ(log.recordsOf("warn").size(), 1u);
        EXPECT_EQ(log.warningCount(Warning::BadStoreValues), 1);
        EXPECT_EQ(log.recordsOf("warn")[0].detail,
                  std::string("store values unreadable, reset, original kept aside: "
                              "store.json.corrupt-1 (") +
                      c.badKey + ")");
        EXPECT_EQ(readFile(folder + "/store.json.corrupt-1"), c.content);

        // Kept aside once: the store now holds the good keys only.
        EventLog again;
        auto reopened = openStore(folder, again);
        EXPECT_TRUE(again.recordsOf("warn").empty());
        EXPECT_EQ(reopened->getInt("GlobleLevel_2"), 5);
        EXPECT_FALSE(fileExists(folder + "/store.json.corrupt-2"));
    }
}

// A small file of a hundred thousand nested lists is refused whole, like any unreadable store:
// walking or writing it out would overflow the stack.
TEST(Store, AFileNestedTooDeeplyIsKeptAsideAndTheStoreStartsEmpty) {
    const std::string folder = makeScratchFolder("store-too-deep");
    const std::string content =
        "{\"Launch\": true, \"GlobleLevel_0\": " + std::string(100000, '[') + "1" +
        std::string(100000, ']') + "}";
    writeFile(folder + "/store.json", content);
    EventLog log;
    auto store = openStore(folder, log);
    EXPECT_FALSE(store->hasKey("Launch"));
    ASSERT_EQ(log.recordsOf("warn").size(), 1u);
    EXPECT_EQ(log.recordsOf("warn")[0].detail,
              "store file unreadable, kept aside: store.json.corrupt-1 (nested more than 64 deep)");
    EXPECT_EQ(readFile(folder + "/store.json.corrupt-1"), content);
    EXPECT_EQ(nlohmann::json::parse(readFile(folder + "/store.json")), nlohmann::json::object());
    store->setInt("GlobleLevel_0", 2);
    EXPECT_TRUE(store->save());
    EventLog again;
    EXPECT_EQ(openStore(folder, again)->getInt("GlobleLevel_0"), 2);
    EXPECT_TRUE(again.recordsOf("warn").empty());
}

// Whatever is there instead of a small regular file is not waited on or read without end: a
// FIFO, a link to /dev/zero, a file over the 1 MB cap. Each counts as a corrupt store.
TEST(Store, WhatIsNoSmallRegularFileIsTreatedAsCorrupt) {
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {"fifo", "not a regular file"},
        {"dev-zero", "not a regular file"},
        {"too-big", "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = makeScratchFolder(std::string("store-odd-") + c.name);
        const std::string path = folder + "/store.json";
        if (std::string(c.name) == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        if (std::string(c.name) == "dev-zero") {
            ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
        }
        if (std::string(c.name) == "too-big") {
            std::string big = "{\"Launch\": true, \"pad\": \"";
            big.append(kStoreMaxBytes, 'x');
            writeFile(path, big + "\"}");
        }
        EventLog log;
        auto store = openStore(folder, log);
        EXPECT_FALSE(store->hasKey("Launch"));
        ASSERT_EQ(log.recordsOf("warn").size(), 1u);
        EXPECT_EQ(
            log.recordsOf("warn")[0].detail,
            std::string("store file unreadable, kept aside: store.json.corrupt-1 (") + c.why + ")");
        // The odd thing itself was replaced by a real store.
        struct stat info;
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        store->setInt("GlobleLevel_0", 2);
        EXPECT_TRUE(store->save());
    }
}

// A link planted at the temporary file's name is never written through.
TEST(Store, ASaveNeverFollowsALinkAtTheTemporaryName) {
    const std::string folder = makeScratchFolder("store-tmp-link");
    const std::string victim = folder + "/victim.txt";
    writeFile(victim, "precious");
    ASSERT_EQ(::symlink(victim.c_str(), (folder + "/store.json.tmp").c_str()), 0);
    EventLog log;
    auto store = openStore(folder, log);
    store->setInt("GlobleLevel_1", 3);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(readFile(victim), "precious");
    EventLog reloadLog;
    EXPECT_EQ(openStore(folder, reloadLog)->getInt("GlobleLevel_1"), 3);
    struct stat info;
    EXPECT_NE(::lstat((folder + "/store.json.tmp").c_str(), &info), 0);
}

TEST(Store, TheFolderIsMadeUserOnly) {
    const std::string base = makeScratchFolder("store-mode");
    EventLog log;
    openStore(base + "/a/b", log);
    for (const std::string& folder : {base + "/a", base + "/a/b"}) {
        struct stat info;
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

// Two windows on one store folder: each save writes only its own changes onto what is stored,
// so whichever saves last, no finished level is lost.
TEST(Store, TwoStoresOnOneFolderKeepEachOthersProgress) {
    const std::string folder = makeScratchFolder("store-two-windows");
    EventLog logA, logB;
    auto a = openStore(folder, logA);
    a->setBool("Launch", true);
    a->setInt("GlobleLevel_3", 0);
    a->setInt("GlobleLevel_4", 0);
    ASSERT_TRUE(a->save());
    auto b = openStore(folder, logB);

    a->setInt("GlobleLevel_3", 2);  // window A finishes a Find the Name level
    ASSERT_TRUE(a->save());
    b->setInt("GlobleLevel_4", 1);  // window B, which never saw it, finishes an ABC level
    ASSERT_TRUE(b->save());
    a->setInt("GlobleLevel_3", 3);  // and A another one
    ASSERT_TRUE(a->save());

    EventLog reloadLog;
    auto stored = openStore(folder, reloadLog);
    EXPECT_EQ(stored->getInt("GlobleLevel_3"), 3);
    EXPECT_EQ(stored->getInt("GlobleLevel_4"), 1);
    // Each save also took in the other's: A now knows B's level without a restart...
    EXPECT_EQ(a->getInt("GlobleLevel_4"), 1);
    // ...and refresh() brings B up to date without writing anything.
    EXPECT_EQ(b->getInt("GlobleLevel_3"), 2);
    b->refresh();
    EXPECT_EQ(b->getInt("GlobleLevel_3"), 3);
    EXPECT_FALSE(b->hasUnsavedChanges());
}

// Removals travel like sets: a key taken out by one window is gone for the other after its
// next save or refresh, and a key the other sets meanwhile is kept.
TEST(Store, AKeyRemovedByOneWindowStaysRemovedWhenTheOtherSaves) {
    const std::string folder = makeScratchFolder("store-remove");
    EventLog logA, logB;
    auto a = openStore(folder, logA);
    a->setInt("Child_2.GlobleLevel_0", 5);
    a->setInt("Child_2.Animal", 3);
    a->setInt("GlobleLevel_0", 1);
    ASSERT_TRUE(a->save());
    auto b = openStore(folder, logB);

    a->remove("Child_2.GlobleLevel_0");
    a->remove("Child_2.Animal");
    EXPECT_FALSE(a->hasKey("Child_2.Animal"));
    EXPECT_EQ(a->keys(), std::vector<std::string>{"GlobleLevel_0"});
    EXPECT_TRUE(a->hasUnsavedChanges());
    ASSERT_TRUE(a->save());
    EXPECT_EQ(logA.recordsOf("store")[4].detail, "remove Child_2.GlobleLevel_0");

    b->setInt("GlobleLevel_0", 2);  // B never saw the removal
    ASSERT_TRUE(b->save());
    EXPECT_FALSE(b->hasKey("Child_2.Animal"));
    EventLog reloadLog;
    auto stored = openStore(folder, reloadLog);
    EXPECT_EQ(stored->keys(), std::vector<std::string>{"GlobleLevel_0"});
    EXPECT_EQ(stored->getInt("GlobleLevel_0"), 2);

    // A key removed here that another window stored after we looked is removed all the same,
    // and one set again after its removal is kept.
    b->setInt("Later", 1);
    ASSERT_TRUE(b->save());
    a->remove("Later");
    a->remove("GlobleLevel_0");
    a->setInt("GlobleLevel_0", 9);
    ASSERT_TRUE(a->save());
    EventLog thirdLog;
    auto third = openStore(folder, thirdLog);
    EXPECT_EQ(third->keys(), std::vector<std::string>{"GlobleLevel_0"});
    EXPECT_EQ(third->getInt("GlobleLevel_0"), 9);

    // refresh() forgets what is gone but keeps a removal not yet saved.
    b->remove("GlobleLevel_0");
    b->refresh();
    EXPECT_FALSE(b->hasKey("GlobleLevel_0"));
    // A stored text that is no whole object does not empty the store.
    writeFile(folder + "/store.json", "{ not json");
    a->refresh();
    EXPECT_EQ(a->getInt("GlobleLevel_0"), 9);
}

// A copy kept aside under its own tag never takes the name of one already there, and leaves
// the store itself in place.
TEST(Store, ACopyKeptAsideUnderATagTakesTheFirstFreeNumber) {
    const std::string folder = makeScratchFolder("store-aside-tag");
    EventLog log;
    auto storage = std::make_unique<FileStorage>(folder);
    FileStorage* file = storage.get();
    KeyValueStore store(std::move(storage), log);
    store.setInt("Child_2.GlobleLevel_0", 4);
    ASSERT_TRUE(store.save());
    const std::string text = readFile(folder + "/store.json");
    writeFile(folder + "/store.json.removed-1", "older");
    EXPECT_EQ(file->keepAsideAs("removed"), folder + "/store.json.removed-2");
    EXPECT_EQ(readFile(folder + "/store.json.removed-2"), text);
    EXPECT_EQ(readFile(folder + "/store.json.removed-1"), "older");
    EXPECT_EQ(readFile(folder + "/store.json"), text);
    EXPECT_EQ(file->keepAside(), folder + "/store.json.corrupt-1");
}

TEST(Store, AFailedSaveKeepsItsChangesForTheNextOne) {
    const std::string base = makeScratchFolder("store-retry");
    writeFile(base + "/store", "a file where the folder should be");
    EventLog log;
    auto store = openStore(base + "/store", log);
    store->setInt("GlobleLevel_5", 4);
    EXPECT_FALSE(store->save());
    EXPECT_TRUE(store->hasUnsavedChanges());
    ASSERT_EQ(::unlink((base + "/store").c_str()), 0);
    EXPECT_TRUE(store->save());  // the folder can be made now
    EXPECT_FALSE(store->hasUnsavedChanges());
    EventLog reloadLog;
    EXPECT_EQ(openStore(base + "/store", reloadLog)->getInt("GlobleLevel_5"), 4);
}

// A store swollen with thousands of foreign keys keeps the game's and some of the others, not
// all of them, so it stays quick to read and to write.
TEST(Store, KeepsUnknownKeysOnlyUpToTheCap) {
    const std::string folder = makeScratchFolder("store-cap");
    nlohmann::json doc = {{"Launch", true}, {"GlobleLevel_0", 7}};
    for (int i = 0; i < 3000; ++i) doc["zz-foreign-" + std::to_string(10000 + i)] = i;
    writeFile(folder + "/store.json", doc.dump());
    EventLog log;
    auto store = openStore(folder, log);
    EXPECT_TRUE(store->getBool("Launch"));
    EXPECT_EQ(store->getInt("GlobleLevel_0"), 7);
    // Keys are read in name order, the two game keys first: the foreign ones fill the rest.
    EXPECT_TRUE(store->hasKey("zz-foreign-10000"));
    EXPECT_TRUE(store->hasKey("zz-foreign-10997"));
    EXPECT_FALSE(store->hasKey("zz-foreign-10998"));
    EXPECT_FALSE(store->hasKey("zz-foreign-12999"));
    EXPECT_EQ(nlohmann::json::parse(store->toJson()).size(), kMaxStoreKeys);
    ASSERT_EQ(log.recordsOf("warn").size(), 1u);
    EXPECT_EQ(log.recordsOf("warn")[0].detail,
              "store values unreadable, reset, original kept aside: store.json.corrupt-1 "
              "(zz-foreign-10998, zz-foreign-10999, zz-foreign-11000, zz-foreign-11001, "
              "zz-foreign-11002 and 1997 more)");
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

// Another program holding the store's lock, as a hung window would: a child process, or a
// second open of the lock file in this one (flock locks each open on its own).
class HeldLock {
public:
    HeldLock(const std::string& folder, bool inAChild) {
        const std::string path = folder + "/store.json.lock";
        if (!inAChild) {
            fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
            return;
        }
        int toParent[2], toChild[2];
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            char byte = 0;
            // Held until the test closes its end of the pipe.
            if (::write(toParent[1], &ok, 1) == 1) {
                while (::read(toChild[0], &byte, 1) > 0) {
                }
            }
            _exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        release_ = toChild[1];
        char ok = 0;
        locked_ = child_ > 0 && ::read(toParent[0], &ok, 1) == 1 && ok == 'y';
        ::close(toParent[0]);
    }
    ~HeldLock() { release(); }
    bool locked() const { return locked_; }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    int fd_ = -1, child_ = -1, release_ = -1;
    bool locked_ = false;
};

// While another program holds the store, a save waits a few milliseconds at most, writes
// nothing, keeps its changes and says so once; the retry a second of virtual time later, or
// the next save, writes them all once the store is free.
TEST(Store, ASaveWhileAnotherProgramHoldsTheStoreIsPutOffNotLost) {
    for (bool inAChild : {false, true}) {
        SCOPED_TRACE(inAChild ? "held by a child process" : "held by a second open");
        const std::string folder = makeScratchFolder("store-held");
        EventLog log;
        auto store = openStore(folder, log);
        store->setInt("GlobleLevel_0", 1);
        ASSERT_TRUE(store->save());
        HeldLock lock(folder, inAChild);
        ASSERT_TRUE(lock.locked());

        store->setInt("GlobleLevel_0", 2);
        EXPECT_FALSE(store->save());
        store->setBool("Launch", true);
        EXPECT_FALSE(store->save());
        store->retryPutOffSave(0.0);
        EXPECT_TRUE(store->hasUnsavedChanges());
        EXPECT_EQ(store->getInt("GlobleLevel_0"), 2);  // the values in memory stay usable
        EXPECT_EQ(nlohmann::json::parse(readFile(folder + "/store.json")),
                  nlohmann::json::parse(R"({"GlobleLevel_0": 1})"));
        EXPECT_EQ(log.warningCount(Warning::StoreBusy), 1);
        EXPECT_FALSE(log.hasWarning(Warning::StoreWriteFailed));

        lock.release();
        store->retryPutOffSave(0.5);  // not yet: once a second
        EXPECT_TRUE(store->hasUnsavedChanges());
        store->retryPutOffSave(1.0);
        EXPECT_FALSE(store->hasUnsavedChanges());
        EXPECT_EQ(nlohmann::json::parse(readFile(folder + "/store.json")),
                  nlohmann::json::parse(R"({"GlobleLevel_0": 2, "Launch": true})"));
        EXPECT_EQ(log.records().back().detail, "saved after waiting for another program");
        EXPECT_EQ(log.recordsOf("warn").size(), 1u);
    }
}

// The last try is when the engine goes: a save put off until then is not lost.
TEST(Store, ASavePutOffUntilTheEngineGoesIsWrittenThen) {
    const std::string folder = makeScratchFolder("store-held-exit");
    {
        HeldLock lock(folder, false);
        ASSERT_TRUE(lock.locked());
        EngineSetup setup;
        setup.storage = std::make_unique<FileStorage>(folder);
        Engine engine(std::move(setup));
        engine.store().setInt("MemoryLevel", 4);
        EXPECT_FALSE(engine.store().save());
        lock.release();
    }
    EXPECT_EQ(nlohmann::json::parse(readFile(folder + "/store.json")),
              nlohmann::json::parse(R"({"MemoryLevel": 4})"));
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
