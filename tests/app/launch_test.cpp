// The launch sequence: first-launch defaults, settings into the shared state, services,
// window and design resolution, music, the first scene; background and foreground.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/splace_screen.h"
#include "menus/main_screen.h"
#include "tests/support/game_harness.h"

namespace {

HarnessOptions withStore(std::optional<std::string> json) {
    HarnessOptions o;
    o.storeJson = std::move(json);
    o.ensureAssets = kMenuAssets;
    return o;
}

std::vector<std::string> expectedFirstLaunchWrites() {
    std::vector<std::string> w = {"set Launch true",   "save", "set MusicOnOff true", "save",
                                  "set SFXOnOff true", "save", "set MemoryLevel 0",   "save"};
    for (int i = 0; i < kGameCount; ++i) {
        w.push_back("set GlobleLevel_" + std::to_string(i) + " 0");
        w.push_back("save");
    }
    return w;
}

TEST(Launch, FirstLaunchWritesElevenDefaultsEachSavedAtOnce) {
    for (const char* store : {"", "{}", "{\"Launch\": false, \"GlobleLevel_3\": 9}"}) {
        SCOPED_TRACE(store);
        GameHarness h(withStore(*store ? std::optional<std::string>(store) : std::nullopt));
        ASSERT_TRUE(h.launch());
        EXPECT_EQ(h.storeRecordsSince(0), expectedFirstLaunchWrites());

        const auto disk = nlohmann::json::parse(h.storeJson(), nullptr, false);
        ASSERT_TRUE(disk.is_object());
        EXPECT_EQ(disk.value("Launch", false), true);
        EXPECT_EQ(disk.value("MusicOnOff", false), true);
        EXPECT_EQ(disk.value("SFXOnOff", false), true);
        EXPECT_EQ(disk.value("MemoryLevel", -1), 0);
        for (int i = 0; i < kGameCount; ++i) EXPECT_EQ(disk.value(globleLevelKey(i), -1), 0) << i;
        EXPECT_TRUE(MUSIC);
        EXPECT_TRUE(SFX);
    }
}

// A store as a finished first launch leaves it, with the given values on top.
std::string withAllKeys(const char* json) {
    nlohmann::json doc = nlohmann::json::parse(json);
    for (const char* key : {"MusicOnOff", "SFXOnOff"}) {
        if (!doc.contains(key)) doc[key] = true;
    }
    if (!doc.contains("MemoryLevel")) doc["MemoryLevel"] = 0;
    for (int i = 0; i < kGameCount; ++i) {
        if (!doc.contains(globleLevelKey(i))) doc[globleLevelKey(i)] = 0;
    }
    return doc.dump();
}

TEST(Launch, LaterLaunchWritesNothingAndKeepsProgress) {
    struct Case {
        const char* store;
        int music, sfx;  // -1: whatever the store makes of a value of the wrong type
    };
    const Case cases[] = {
        {R"({"Launch": true, "MusicOnOff": true, "SFXOnOff": false, "GlobleLevel_2": 17})", 1, 0},
        {R"({"Launch": true, "MusicOnOff": false, "SFXOnOff": true})", 0, 1},
        // Values of another number type or out of range are left alone and never crash the game.
        {R"({"Launch": true, "SFXOnOff": 5, "MusicOnOff": 0, "GlobleLevel_0": -40,
             "GlobleLevel_1": 99999999999, "MemoryLevel": true})",
         -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        GameHarness h(withStore(withAllKeys(c.store)));
        const std::string before = h.storeJson();
        ASSERT_TRUE(h.launch());
        EXPECT_TRUE(h.storeRecordsSince(0).empty());
        EXPECT_EQ(h.storeJson(), before);
        if (c.music >= 0) {
            EXPECT_EQ(MUSIC, c.music == 1);
        }
        if (c.sfx >= 0) {
            EXPECT_EQ(SFX, c.sfx == 1);
        }
        h.runSeconds(2.0);
        EXPECT_NE(h.screen<MainScreen>(), nullptr);
    }
}

// A launch that finds "Launch" true but a default missing (a first launch cut short, or a bad
// value the store dropped) writes the missing ones, with the first launch's values and in its
// order, and leaves everything else alone.
TEST(Launch, MissingDefaultsAreWrittenInTheFirstLaunchOrder) {
    struct Case {
        const char* store;
        std::vector<std::string> writtenKeys;
        bool music;
    };
    const std::vector<std::string> allButLaunch = {
        "MusicOnOff",    "SFXOnOff",      "MemoryLevel",   "GlobleLevel_0", "GlobleLevel_1",
        "GlobleLevel_2", "GlobleLevel_3", "GlobleLevel_4", "GlobleLevel_5", "GlobleLevel_6"};
    const Case cases[] = {
        {R"({"Launch": true})", allButLaunch, true},
        {R"({"Launch": true, "MusicOnOff": false, "SFXOnOff": "no", "GlobleLevel_2": 17,
             "MemoryLevel": 4, "GlobleLevel_0": 1, "GlobleLevel_1": 1, "GlobleLevel_3": 1,
             "GlobleLevel_4": 1, "GlobleLevel_5": 1})",
         {"SFXOnOff", "GlobleLevel_6"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        GameHarness h(withStore(std::string(c.store)));
        ASSERT_TRUE(h.launch());
        std::vector<std::string> expected;
        for (const std::string& key : c.writtenKeys) {
            const bool isSwitch = key == "MusicOnOff" || key == "SFXOnOff";
            expected.push_back("set " + key + (isSwitch ? " true" : " 0"));
            expected.push_back("save");
        }
        EXPECT_EQ(h.storeRecordsSince(0), expected);
        EXPECT_EQ(MUSIC, c.music);
        EXPECT_TRUE(SFX);
        const auto disk = nlohmann::json::parse(h.storeJson());
        EXPECT_EQ(disk.size(), 11u);
        if (!c.music) {
            EXPECT_EQ(disk["GlobleLevel_2"], 17);
            EXPECT_EQ(disk["MemoryLevel"], 4);
        }
    }
}

// The process killed at every point of a first launch: during each of its eleven saves (after
// the temporary file is written, before the rename, which is where a kill hurts most). The next
// launch always ends with every default stored and the sound on.
TEST(Launch, AFirstLaunchKilledAtAnyPointIsCompletedByTheNext) {
    const std::vector<std::string> all = expectedFirstLaunchWrites();
    for (size_t killedIn = 1; killedIn <= 11; ++killedIn) {
        SCOPED_TRACE(killedIn);
        const std::string dir = makeHarnessTempDir("killed-launch");
        {
            HarnessOptions o = withStore(std::nullopt);
            o.storeDir = dir;
            GameHarness h(o);
            auto& file = dynamic_cast<tw::FileStorage&>(h.engine().store().backend());
            size_t saves = 0;
            // From the chosen save on nothing reaches the store file: the process is gone.
            h.log().setLineSink([&](const std::string& line) {
                if (line.find(" store save") != std::string::npos && ++saves == killedIn) {
                    file.simulateCrashBeforeRename(true);
                }
            });
            ASSERT_TRUE(h.launch());
        }
        HarnessOptions o = withStore(std::nullopt);
        o.storeDir = dir;
        GameHarness h(o);
        ASSERT_TRUE(h.launch());
        // The writes of the killed save and all after it, no more (with "Launch" itself only
        // when the first save was the one cut short).
        const std::vector<std::string> rest(all.begin() + 2 * (killedIn - 1), all.end());
        EXPECT_EQ(h.storeRecordsSince(0), rest);
        EXPECT_TRUE(MUSIC);
        EXPECT_TRUE(SFX);
        const auto disk = nlohmann::json::parse(h.storeJson());
        EXPECT_EQ(disk.size(), 11u);
        EXPECT_EQ(disk.value("SFXOnOff", false), true);
        EXPECT_EQ(disk.value("GlobleLevel_6", -1), 0);
    }
}

TEST(Launch, StoredLevelSurvivesARestart) {
    const std::string dir = makeHarnessTempDir("restart");
    {
        HarnessOptions o = withStore(std::nullopt);
        o.storeDir = dir;
        GameHarness h(o);
        ASSERT_TRUE(h.launch());
        h.engine().store().setInt(globleLevelKey(2), 17);
        h.engine().store().save();
    }
    HarnessOptions o = withStore(std::nullopt);
    o.storeDir = dir;
    GameHarness h(o);
    ASSERT_TRUE(h.launch());
    EXPECT_TRUE(h.storeRecordsSince(0).empty());
    EXPECT_EQ(h.engine().store().getInt(globleLevelKey(2)), 17);
}

TEST(Launch, ServicesAreCalledInOrderWithTheirArguments) {
    GameHarness h(withStore(std::nullopt));
    ASSERT_TRUE(h.launch());
    const std::vector<std::string> expected = {
        "push init",           "push setSubscription true",
        "push idsAvailable",   "push enableInAppAlerts false",
        "push promptLocation", "review init null"};
    EXPECT_EQ(h.servicesSince(0), expected);
    // The services start after the settings are read and before the first scene.
    const auto& records = h.log().records();
    size_t lastStore = 0, firstService = records.size(), music = records.size(),
           scene = records.size();
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].kind == "store") lastStore = i;
        if (records[i].kind == "service" && firstService == records.size()) firstService = i;
        if (records[i].kind == "music") music = i;
        if (records[i].kind == "scene" && scene == records.size()) scene = i;
    }
    EXPECT_LT(lastStore, firstService);
    EXPECT_LT(firstService, music);
    EXPECT_LT(music, scene);
    EXPECT_EQ(h.engine().audio().currentMusic(), "bg_sound_bird.mp3");
    EXPECT_EQ(h.detailsSince(0, "music"), std::vector<std::string>{"bg_sound_bird.mp3"});
}

TEST(Launch, PreparesWindowLayoutAndFrameLoopWhateverTheScreen) {
    for (tw::Size frame : {tw::Size(768, 1024), tw::Size(1080, 1920), tw::Size(2048, 1536)}) {
        SCOPED_TRACE(frame.width);
        HarnessOptions o = withStore(std::nullopt);
        o.frameSize = frame;
        GameHarness h(o);
        ASSERT_TRUE(h.launch());
        tw::Director& d = h.director();
        EXPECT_TRUE(d.hasWindow());
        EXPECT_EQ(d.windowTitle(), "Tarnwick");
        EXPECT_EQ(d.designSize(), tw::Size(768, 1024));
        EXPECT_EQ(d.winSize(), tw::Size(768, 1024));
        EXPECT_FLOAT_EQ(layoutSx(), 1.0f);
        EXPECT_FLOAT_EQ(layoutSy(), 1.0f);
        EXPECT_TRUE(isIphone);
        EXPECT_FALSE(isIphoneX);
        EXPECT_FLOAT_EQ(Scale_XY, 0.76f);
        EXPECT_FALSE(d.isDisplayStats());
        EXPECT_DOUBLE_EQ(d.animationInterval(), 1.0 / 60.0);
        EXPECT_EQ(d.glContextAttrs().depthBits, 24);
        EXPECT_EQ(d.glContextAttrs().stencilBits, 8);
        EXPECT_EQ(d.glContextAttrs().alphaBits, 8);
        // Exact fit: the canvas is stretched over the window, corners to corners.
        const tw::Vec2 topRight = d.convertToGL({frame.width, 0});
        EXPECT_NEAR(topRight.x, 768, 1e-3);
        EXPECT_NEAR(topRight.y, 1024, 1e-3);
        ASSERT_NE(h.screen<SplaceScreen>(), nullptr);
        EXPECT_EQ(h.scenesSince(0), std::vector<std::string>{"SplaceScreen"});
    }
}

TEST(Launch, AWindowTheHostMadeIsKept) {
    GameHarness h(withStore(std::nullopt));
    h.director().createWindow("Host window");
    ASSERT_TRUE(h.launch());
    EXPECT_EQ(h.director().windowTitle(), "Host window");
}

// The music follows the sound setting from the launch on: both volumes are set before the
// music starts (never the engine's full default), and every screen keeps them.
TEST(Launch, TheMusicFollowsTheSoundSettingFromTheFirstFrame) {
    for (bool sfx : {false, true}) {
        SCOPED_TRACE(sfx);
        GameHarness h(
            withStore(std::string(R"({"Launch": true, "MusicOnOff": true, "SFXOnOff": )") +
                      (sfx ? "true" : "false") + "}"));
        ASSERT_TRUE(h.launch());
        const std::string effects = sfx ? "effects 1.0" : "effects 0.0";
        const std::string music = sfx ? "music 0.3" : "music 0.0";
        std::vector<std::string> launch;
        for (const tw::LogRecord& r : h.recordsSince(0)) {
            if (r.kind == "volume" || r.kind == "music" || r.kind == "scene")
                launch.push_back(r.kind + " " + r.detail);
        }
        EXPECT_EQ(launch,
                  (std::vector<std::string>{"volume " + effects, "volume " + music,
                                            "music bg_sound_bird.mp3", "scene SplaceScreen"}));
        h.runSeconds(2.0);
        ASSERT_NE(h.screen<MainScreen>(), nullptr);
        EXPECT_EQ(h.detailsSince(0, "volume"),
                  (std::vector<std::string>{effects, music, effects, music}));
        EXPECT_FLOAT_EQ(h.engine().audio().backgroundMusicVolume(), sfx ? 0.3f : 0.0f);
    }
}

TEST(Launch, BackgroundStopsOnlyTheFrameLoop) {
    GameHarness h(withStore(std::nullopt));
    ASSERT_TRUE(h.launch());
    h.runSeconds(1.0);
    const size_t m = h.mark();
    h.engine().enterBackground();
    EXPECT_FALSE(h.director().isAnimating());
    // The splash waits while the app is away: its clock does not run.
    h.runSeconds(5.0);
    EXPECT_NE(h.screen<SplaceScreen>(), nullptr);
    h.engine().enterForeground();
    EXPECT_TRUE(h.director().isAnimating());
    EXPECT_TRUE(h.recordsSince(m, "music").empty());
    EXPECT_TRUE(h.recordsSince(m, "store").empty());
    EXPECT_EQ(h.engine().audio().currentMusic(), "bg_sound_bird.mp3");
    h.runFrames(59);
    EXPECT_NE(h.screen<SplaceScreen>(), nullptr);
    h.runFrames(1);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
}

TEST(NativeEntry, EachCallReplacesTheOwnedApp) {
    releaseNativeGameApp();
    EXPECT_EQ(nativeGameApp(), nullptr);
    tarnwickNativeInit(nullptr);
    GameApp* first = nativeGameApp();
    ASSERT_NE(first, nullptr);
    tarnwickNativeInit(nullptr);
    ASSERT_NE(nativeGameApp(), nullptr);
    // The owner launches the app it holds now (the previous one is gone; ASan would object).
    GameHarness h(withStore(std::nullopt));
    EXPECT_TRUE(h.engine().launch(*nativeGameApp()));
    EXPECT_NE(h.screen<SplaceScreen>(), nullptr);
    releaseNativeGameApp();
    EXPECT_EQ(nativeGameApp(), nullptr);
}

}  // namespace
