// Several children on one device: adding, switching and removing them in the store, whose
// first child keeps today's keys exactly, and what a kill at each of those saves leaves.
#include "app/children.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_progress.h"
#include "app/game_state.h"
#include "app/sound_settings.h"
#include "tests/support/game_harness.h"

namespace {

// A device as it is before there were children: a first launch long done, some progress.
constexpr const char* kTodaysStore = R"({
  "GlobleLevel_0": 12,
  "GlobleLevel_1": 3,
  "GlobleLevel_2": 0,
  "GlobleLevel_3": 7,
  "GlobleLevel_4": 6,
  "GlobleLevel_5": 20,
  "GlobleLevel_6": 9,
  "HandShown_0": true,
  "Launch": true,
  "MemoryLevel": 2,
  "MusicOnOff": false,
  "SFXOnOff": true,
  "VoiceOnOff": true
}
)";

// A store folder's own file (nullopt), or the given text written there first.
HarnessOptions withStore(std::optional<std::string> json, const std::string& dir = {}) {
    HarnessOptions o;
    o.storeJson = json;
    o.storeDir = dir;
    o.ensureAssets = kMenuAssets;
    return o;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The first child's keys (and the device's) as they stand in a store's text.
nlohmann::json firstChildKeys(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text);
    nlohmann::json out = nlohmann::json::object();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key().rfind("Child_", 0) != 0 && it.key() != kKeyPlayingChild) {
            out[it.key()] = it.value();
        }
    }
    return out;
}

TEST(Children, OneChildIsTodaysDeviceAndNothingIsWritten) {
    GameHarness h(withStore(kTodaysStore));
    ASSERT_TRUE(h.launch());
    EXPECT_TRUE(h.storeRecordsSince(0).empty());
    EXPECT_EQ(h.storeJson(), kTodaysStore);
    const auto children = listChildren(h.engine().store());
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].slot, 1);
    EXPECT_EQ(children[0].name, "");
    EXPECT_EQ(playingChild, 1);
    EXPECT_EQ(playerKey("GlobleLevel_0"), "GlobleLevel_0");
}

// Adding, renaming, switching and removing: the first child's keys stay byte for byte what
// they were, each child reads its own levels and sound, and the device's settings are shared.
TEST(Children, AddSwitchAndRemoveKeepEachChildsOwnProgress) {
    GameHarness h(withStore(kTodaysStore));
    ASSERT_TRUE(h.launch());
    tw::KeyValueStore& store = h.engine().store();

    size_t m = h.mark();
    EXPECT_EQ(addChild(store, 4, "ann a"), 2);
    EXPECT_EQ(addChild(store, 9, ""), 3);
    // One save each: a child is stored whole or not at all.
    size_t saves = 0;
    for (const std::string& r : h.storeRecordsSince(m)) saves += r == "save";
    EXPECT_EQ(saves, 2u);

    auto children = listChildren(store);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[1].slot, 2);
    EXPECT_EQ(children[1].animal, 4);
    EXPECT_EQ(children[1].name, "ANNA");
    EXPECT_EQ(children[2].animal, 9);
    EXPECT_EQ(children[2].name, "");
    for (int i = 0; i < kGameCount; ++i) {
        EXPECT_EQ(store.getInt("Child_2." + globleLevelKey(i), -1), 0);
        EXPECT_EQ(store.getInt(childKey(3, globleLevelKey(i)), -1), 0) << i;
    }
    EXPECT_TRUE(store.getBool("Child_3.SFXOnOff"));
    EXPECT_EQ(store.getInt("Child_3.MemoryLevel", -1), 0);
    EXPECT_EQ(gameProgress(0, store).level, 13);  // still the first child's

    switchToChild(store, 2);
    EXPECT_EQ(playingChild, 2);
    EXPECT_EQ(gameProgress(0, store).level, 1);
    // The sound button switches the playing child's effects alone; music stays the device's.
    EXPECT_FALSE(flipSoundButton());
    EXPECT_FALSE(store.getBool("Child_2.SFXOnOff"));
    EXPECT_TRUE(store.getBool("SFXOnOff"));
    setMusicOn(true);
    EXPECT_TRUE(store.getBool("MusicOnOff"));
    EXPECT_FALSE(store.hasKey("Child_2.MusicOnOff"));
    startGameOver(5, store, 1);
    EXPECT_EQ(store.getInt("GlobleLevel_5"), 0);
    EXPECT_EQ(store.getInt("MemoryLevel"), 0);
    setMusicOn(false);
    startGameOver(5, store, 1);  // back to how it was, for the comparison below
    store.setInt("GlobleLevel_5", 20);
    store.setInt("MemoryLevel", 2);
    store.save();

    switchToChild(store, 1);
    EXPECT_TRUE(SFX);
    switchToChild(store, 2);
    EXPECT_FALSE(SFX);
    setChildName(store, 2, "Bo");
    setChildAnimal(store, 2, 11);
    children = listChildren(store);
    EXPECT_EQ(children[1].name, "BO");
    EXPECT_EQ(children[1].animal, 11);

    // Removing the playing child: its keys go, a copy of the whole store is kept aside once,
    // and the first child plays with its own sound.
    const std::string before = h.storeJson();
    EXPECT_TRUE(removeChild(store, 2));
    EXPECT_FALSE(removeChild(store, 2));
    EXPECT_FALSE(removeChild(store, 1));
    EXPECT_EQ(playingChild, 1);
    EXPECT_TRUE(SFX);
    EXPECT_EQ(readText(h.storeDir() + "/store.json.removed-1"), before);
    for (const std::string& key : store.keys()) EXPECT_NE(key.rfind("Child_2.", 0), 0u) << key;
    children = listChildren(store);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1].slot, 3);
    // The free slot is taken again, from nothing.
    EXPECT_EQ(addChild(store, 0, ""), 2);
    EXPECT_TRUE(store.getBool("Child_2.SFXOnOff"));
    EXPECT_EQ(listChildren(store)[1].name, "");

    EXPECT_EQ(firstChildKeys(h.storeJson()).dump(2) + "\n", kTodaysStore);
}

TEST(Children, AtMostEightChildren) {
    GameHarness h(withStore(kTodaysStore));
    ASSERT_TRUE(h.launch());
    tw::KeyValueStore& store = h.engine().store();
    for (int slot = 2; slot <= kMaxChildren; ++slot) EXPECT_EQ(addChild(store, slot, ""), slot);
    EXPECT_EQ(addChild(store, 1, ""), 0);
    EXPECT_EQ(listChildren(store).size(), static_cast<size_t>(kMaxChildren));
}

TEST(Children, TheChildWhoPlayedLastPlaysAfterARestart) {
    const std::string dir = makeHarnessTempDir("children-restart");
    {
        GameHarness h(withStore(kTodaysStore, dir));
        ASSERT_TRUE(h.launch());
        addChild(h.engine().store(), 1, "");
        switchToChild(h.engine().store(), 2);
        flipSoundButton();
    }
    {
        GameHarness h(withStore(std::nullopt, dir));
        ASSERT_TRUE(h.launch());
        EXPECT_EQ(playingChild, 2);
        EXPECT_FALSE(SFX);
        EXPECT_TRUE(h.storeRecordsSince(0).empty());
    }
    // A playing child that is gone (removed by a store from elsewhere) gives the first.
    nlohmann::json doc = nlohmann::json::parse(kTodaysStore);
    doc["PlayingChild"] = 5;
    GameHarness h(withStore(doc.dump()));
    ASSERT_TRUE(h.launch());
    EXPECT_EQ(playingChild, 1);
    EXPECT_TRUE(SFX);
}

// A child's key lost to a bad value reads its default again, written back once at launch.
TEST(Children, ALostDefaultOfAChildIsWrittenBackAtLaunch) {
    nlohmann::json doc = nlohmann::json::parse(kTodaysStore);
    doc["Child_2.Animal"] = 3;
    doc["Child_2.SFXOnOff"] = "no";
    doc["Child_2.GlobleLevel_4"] = 8;
    doc["PlayingChild"] = 2;
    GameHarness h(withStore(doc.dump()));
    ASSERT_TRUE(h.launch());
    EXPECT_EQ(playingChild, 2);
    EXPECT_TRUE(SFX);
    tw::KeyValueStore& store = h.engine().store();
    EXPECT_EQ(store.getInt("Child_2.GlobleLevel_4"), 8);
    EXPECT_EQ(store.getInt("Child_2.GlobleLevel_3", -1), 0);
    EXPECT_NE(h.storeJson().find("\"Child_2.SFXOnOff\": true"), std::string::npos);
}

// The launch's one save of a child's lost defaults, killed: the next launch writes them again.
TEST(Children, ALaunchKilledWhileItWritesBackAChildsDefaultsIsCompletedByTheNext) {
    nlohmann::json doc = nlohmann::json::parse(kTodaysStore);
    doc["Child_2.Animal"] = 3;
    doc["Child_2.GlobleLevel_4"] = 8;
    const std::string dir = makeHarnessTempDir("children-killed-launch");
    {
        GameHarness h(withStore(doc.dump(), dir));
        auto& file = dynamic_cast<tw::FileStorage&>(h.engine().store().backend());
        h.log().setLineSink([&](const std::string& line) {
            if (line.find(" store save") != std::string::npos) file.simulateCrashBeforeRename(true);
        });
        ASSERT_TRUE(h.launch());
        EXPECT_EQ(nlohmann::json::parse(h.storeJson()), doc);
    }
    GameHarness h(withStore(std::nullopt, dir));
    ASSERT_TRUE(h.launch());
    const nlohmann::json found = nlohmann::json::parse(h.storeJson());
    for (int i = 0; i < kGameCount; ++i) {
        EXPECT_EQ(found.value(childKey(2, globleLevelKey(i)), -1), i == 4 ? 8 : 0) << i;
    }
    EXPECT_EQ(found.value("Child_2.SFXOnOff", false), true);
    EXPECT_EQ(firstChildKeys(h.storeJson()).dump(2) + "\n", kTodaysStore);
}

// A store of three children read by a program that knows no children (the store and the
// game's keys as they were): the first child's levels, untouched, and the other keys kept.
TEST(Children, AProgramThatKnowsNoChildrenReadsTheFirstChildsProgress) {
    std::string threeChildren;
    {
        GameHarness h(withStore(kTodaysStore));
        ASSERT_TRUE(h.launch());
        tw::KeyValueStore& store = h.engine().store();
        addChild(store, 2, "MIA");
        addChild(store, 5, "");
        switchToChild(store, 3);
        for (int i = 0; i < kGameCount; ++i) store.setInt(playerKey(globleLevelKey(i)), 30 + i);
        store.save();
        threeChildren = h.storeJson();
    }
    tw::EventLog log;
    const std::string dir = makeHarnessTempDir("children-downgrade");
    { std::ofstream(dir + "/store.json", std::ios::binary) << threeChildren; }
    tw::KeyValueStore old(std::make_unique<tw::FileStorage>(dir), log);
    EXPECT_TRUE(log.records().empty());  // nothing refused, nothing kept aside
    const nlohmann::json today = nlohmann::json::parse(kTodaysStore);
    for (int i = 0; i < kGameCount; ++i) {
        EXPECT_EQ(old.getInt(globleLevelKey(i), -1), today[globleLevelKey(i)].get<int>()) << i;
    }
    EXPECT_EQ(old.getInt("MemoryLevel"), 2);
    EXPECT_TRUE(old.getBool("SFXOnOff"));
    // Its next save writes back every key, the other children's too.
    old.setInt("GlobleLevel_0", 13);
    ASSERT_TRUE(old.save());
    const nlohmann::json after = nlohmann::json::parse(readText(dir + "/store.json"));
    nlohmann::json expected = nlohmann::json::parse(threeChildren);
    expected["GlobleLevel_0"] = 13;
    EXPECT_EQ(after, expected);
}

// The process killed in each save of adding, renaming, switching and removing a child (after
// the temporary file is written, before the rename): the next start finds the store as it was
// before that step, never a child half made, and nothing else lost.
TEST(Children, AKillDuringAnyChildSaveLeavesTheChildWholeOrAbsent) {
    using Step = void (*)(tw::KeyValueStore&);
    struct Case {
        const char* what;
        Step prepare;  // saved whole before the kill
        Step step;     // killed in its last save
    };
    const auto none = [](tw::KeyValueStore&) {};
    const auto twoChildren = [](tw::KeyValueStore& s) {
        addChild(s, 3, "LEO");
        addChild(s, 6, "");
    };
    const Case cases[] = {
        {"add", none, [](tw::KeyValueStore& s) { addChild(s, 3, "LEO"); }},
        {"add a third", twoChildren, [](tw::KeyValueStore& s) { addChild(s, 7, "ZOE"); }},
        {"switch", twoChildren, [](tw::KeyValueStore& s) { switchToChild(s, 3); }},
        {"rename", twoChildren, [](tw::KeyValueStore& s) { setChildName(s, 2, "MAX"); }},
        {"new picture", twoChildren, [](tw::KeyValueStore& s) { setChildAnimal(s, 2, 0); }},
        {"remove", twoChildren, [](tw::KeyValueStore& s) { removeChild(s, 2); }},
        {"remove the player",
         [](tw::KeyValueStore& s) {
             addChild(s, 3, "LEO");
             switchToChild(s, 2);
         },
         [](tw::KeyValueStore& s) { removeChild(s, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = makeHarnessTempDir("children-killed");
        std::string before;
        {
            GameHarness h(withStore(kTodaysStore, dir));
            ASSERT_TRUE(h.launch());
            c.prepare(h.engine().store());
            before = h.storeJson();
        }
        // Done once whole, on a copy, to count the step's saves and see that it writes.
        size_t total = 0;
        {
            GameHarness whole(withStore(before));
            ASSERT_TRUE(whole.launch());
            const size_t m = whole.mark();
            c.step(whole.engine().store());
            for (const std::string& r : whole.storeRecordsSince(m)) total += r == "save";
            ASSERT_NE(whole.storeJson(), before);
        }
        ASSERT_GE(total, 1u);
        for (size_t killedIn = 1; killedIn <= total; ++killedIn) {
            SCOPED_TRACE(killedIn);
            const std::string killed = makeHarnessTempDir("children-killed-in");
            {
                GameHarness h(withStore(before, killed));
                ASSERT_TRUE(h.launch());
                tw::KeyValueStore& store = h.engine().store();
                auto& file = dynamic_cast<tw::FileStorage&>(store.backend());
                // The saves before the chosen one go through; from it on, nothing does.
                size_t saves = 0;
                h.log().setLineSink([&](const std::string& line) {
                    if (line.find(" store save") != std::string::npos && ++saves == killedIn) {
                        file.simulateCrashBeforeRename(true);
                    }
                });
                c.step(store);
            }
            GameHarness next(withStore(std::nullopt, killed));
            ASSERT_TRUE(next.launch());
            const std::string found = next.storeJson();
            EXPECT_EQ(nlohmann::json::parse(found), nlohmann::json::parse(before));
            // Every child the store names is whole: its picture and all its defaults.
            for (const ChildRecord& child : listChildren(next.engine().store())) {
                for (int i = 0; i < kGameCount; ++i) {
                    EXPECT_TRUE(
                        next.engine().store().hasKey(childKey(child.slot, globleLevelKey(i))))
                        << child.slot;
                }
            }
            EXPECT_EQ(firstChildKeys(found).dump(2) + "\n", kTodaysStore);
        }
    }
}

}  // namespace
