/*
 * Feeds script commands to a HeadlessHost and checks what comes out: touches, keys and lifecycle
 * calls seen by a small probe application, frame and tick counts, scene dumps and PNG shots. In
 * the fixture tests a line goes through parseScriptLine and then the host, while the probe layer
 * stamps touches with the current frame count. One host serves a whole test, so counts are
 * compared with a value read beforehand, and touches and output pile up unless cleared. The
 * remaining tests use no fixture and cover the store folder's lifetime and command-line parsing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/headless/headless_host.h"
#include "tests/engine/headless/test_support.h"

namespace tw {
namespace {

using tw::testing::freshTestDir;

struct TouchEvent {
    // Cancelled touches are stored too, as 'c'; the cancel test joins these letters into one
    // string to check the order of events.
    char kind;  // 'b'egan, 'm'oved, 'e'nded
    // Window position, not scaled to the design size: in the 300 x 400 window "tap 100 200" must
    // come back as exactly (100, 200).
    Vec2 view;
    uint64_t frame;
};

// A screen that records every touch and key it receives, with the frame it arrived in.
class ProbeLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setKeyboardEnabled(true);
        // The callbacks capture this, so none of them may be called once the layer is destroyed.
        TouchListener l;
        l.onTouchBegan = [this](const Touch& t) {
            record('b', t);
            // Accepts a touch wherever it lands, so no test has to aim at a target.
            return true;
        };
        l.onTouchMoved = [this](const Touch& t) { record('m', t); };
        l.onTouchEnded = [this](const Touch& t) { record('e', t); };
        l.onTouchCancelled = [this](const Touch& t) { record('c', t); };
        engine().director().eventDispatcher().addTouchListener(this, l);
        return true;
    }
    // The dump test searches the JSON for this text, so the two must change together.
    std::string className() const override { return "ProbeScreen"; }
    void onKeyReleased(int code) override { keys.push_back(code); }
    std::vector<TouchEvent> touches;
    std::vector<int> keys;

private:
    // Equal stamps on two events mean that no frame ran between them, which is how the tests tell
    // "same frame" from "one frame later".
    void record(char kind, const Touch& t) {
        touches.push_back({kind, t.locationInView, engine().director().frameCount()});
    }
};

class ProbeApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director& d = engine().director();
        // The design size differs from the fixture's 300 x 400 window, so a touch reported in
        // design units would fail the position checks.
        d.setDesignResolution(Size(768, 1024), ResolutionPolicy::ExactFit);
        auto scene = Scene::create();
        auto l = makeRef<ProbeLayer>();
        l->init();
        // A plain pointer for the tests to read through. The local reference ends with this
        // method, so the pointer is good only as long as the scene keeps the layer.
        layer = l.get();
        scene->addChild(l);
        d.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        // The application itself stops the loop here, which is why a wait in the background leaves
        // the clock unchanged.
        engine().director().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        engine().director().startAnimation();
    }
    ProbeLayer* layer = nullptr;
    int backgrounds = 0;
    int foregrounds = 0;
};

// Builds a new ProbeApp on each call and ignores the host information, so hosts never share probe
// state.
AppFactory probeFactory() {
    return [](const HostInfo&) { return std::make_unique<ProbeApp>(); };
}

class HeadlessHostTest : public ::testing::Test {
protected:
    // Launches the host before each test. A failed ASSERT in here keeps the test body from
    // running, so the bodies may use host and app without checking them.
    void SetUp() override {
        dir = freshTestDir();
        HeadlessOptions o;
        // Naming a folder under the test's own directory keeps the host from making a temporary
        // store.
        o.storeDir = dir + "/store";
        o.assetsDir = dir;
        o.windowSize = Size(300, 400);
        host = std::make_unique<HeadlessHost>(o, probeFactory());
        ASSERT_TRUE(host->launch());
        app = dynamic_cast<ProbeApp*>(host->app());
        ASSERT_NE(app, nullptr);
    }
    // Parses and runs one line that must succeed; a test that expects a failure calls the host
    // directly. The ASSERTs leave only this helper, so the calling test goes on to its next
    // statement after a failure.
    void run(const std::string& line) {
        ScriptCommand cmd;
        std::string reason;
        ASSERT_TRUE(parseScriptLine(line, cmd, reason)) << line << ": " << reason;
        std::string error;
        ASSERT_TRUE(host->run(cmd, out, error)) << error;
    }
    uint64_t frames() { return host->engine().director().frameCount(); }
    std::string dir;
    std::unique_ptr<HeadlessHost> host;
    // Borrowed from host and valid only while host lives.
    ProbeApp* app = nullptr;
    // Collects the output of all commands in a test; nothing empties it between calls to run.
    std::ostringstream out;
};

TEST_F(HeadlessHostTest, TapIsADownOneFrameAndAnUpAtTheSamePoint) {
    const uint64_t start = frames();
    run("tap 100 200");
    ASSERT_EQ(app->layer->touches.size(), 2u);
    const TouchEvent& down = app->layer->touches[0];
    const TouchEvent& up = app->layer->touches[1];
    EXPECT_EQ(down.kind, 'b');
    EXPECT_EQ(up.kind, 'e');
    EXPECT_EQ(down.view, Vec2(100, 200));
    EXPECT_EQ(up.view, Vec2(100, 200));
    // The down arrives before the tap's single frame is stepped and the up after it, so the stamps
    // differ by one.
    EXPECT_EQ(down.frame, start);
    EXPECT_EQ(up.frame, start + 1);
    EXPECT_EQ(frames(), start + 1);
}

TEST_F(HeadlessHostTest, DragMovesOncePerFrameAlongTheStraightLine) {
    struct Case {
        const char* line;
        Vec2 from, to;
        int frames;
    };
    // Frame counts are seconds times 60: 0.5 gives 30, and 0.0166 gives 0.996, which must come out
    // as 1. A duration of 0 leaves just the down and the up.
    const Case cases[] = {
        {"drag 100 200 250 50 0.5", {100, 200}, {250, 50}, 30},
        {"drag 0 0 299 399 1", {0, 0}, {299, 399}, 60},
        {"drag 10 10 20 20 0.0166", {10, 10}, {20, 20}, 1},
        {"drag 10 10 20 20 0", {10, 10}, {20, 20}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The cases share one probe layer, so the touches of the previous drag must go before the
        // indices below make sense.
        app->layer->touches.clear();
        const uint64_t start = frames();
        run(c.line);
        const auto& t = app->layer->touches;
        // One down, one move per frame and one up: 30 frames make 32 events.
        ASSERT_EQ(t.size(), static_cast<size_t>(c.frames) + 2);
        EXPECT_EQ(t.front().kind, 'b');
        EXPECT_EQ(t.front().view, c.from);
        EXPECT_EQ(t.front().frame, start);
        for (int i = 1; i <= c.frames; ++i) {
            const TouchEvent& m = t[i];
            EXPECT_EQ(m.kind, 'm');
            EXPECT_EQ(m.frame, start + i);
            // Move i lies at the fraction i / frames of the way. For the first case i = 15 gives
            // 0.5, that is (175, 125) between (100, 200) and (250, 50).
            const float f = static_cast<float>(i) / c.frames;
            EXPECT_NEAR(m.view.x, c.from.x + (c.to.x - c.from.x) * f, 1e-3);
            EXPECT_NEAR(m.view.y, c.from.y + (c.to.y - c.from.y) * f, 1e-3);
        }
        // Without frames t[0] is the down, which lies at the start and not at the end of the line.
        if (c.frames > 0) {
            EXPECT_EQ(t[c.frames].view, c.to);  // the last move reaches the end exactly
        }
        EXPECT_EQ(t.back().kind, 'e');
        EXPECT_EQ(t.back().view, c.to);
        // The up shares its frame with the last move; no extra frame is spent on it.
        EXPECT_EQ(t.back().frame, start + c.frames);
        EXPECT_EQ(frames(), start + c.frames);
    }
}

TEST_F(HeadlessHostTest, SeparateDownMoveUpArriveBetweenFrames) {
    const uint64_t start = frames();
    run("down 5 6");
    run("wait 0.1");
    run("move 7 8");
    run("move 9 10");
    run("up 11 12");
    const auto& t = app->layer->touches;
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].kind, 'b');
    EXPECT_EQ(t[0].frame, start);
    EXPECT_EQ(t[1].kind, 'm');
    EXPECT_EQ(t[1].view, Vec2(7, 8));
    // 0.1 s is 6 frames. Both moves carry the same stamp, so they are delivered one by one and not
    // merged into the latest position.
    EXPECT_EQ(t[1].frame, start + 6);
    EXPECT_EQ(t[2].frame, start + 6);
    EXPECT_EQ(t[3].kind, 'e');
    EXPECT_EQ(t[3].view, Vec2(11, 12));
}

// A cancel ends the touch without a release: the listener hears a cancel, never an end, and the
// next down starts a touch afresh.
TEST_F(HeadlessHostTest, CancelTakesTheTouchAwayWithoutARelease) {
    run("down 5 6");
    run("move 7 8");
    run("cancel 9 10");
    run("up 9 10");  // the touch is gone: nobody hears this
    run("tap 1 2");
    std::string kinds;
    for (const auto& t : app->layer->touches) kinds += t.kind;
    // Down, move and cancel give "bmc", the stray up adds nothing, and the tap adds "be".
    EXPECT_EQ(kinds, "bmcbe");
    EXPECT_EQ(app->layer->touches[2].view, Vec2(9, 10));
}

TEST_F(HeadlessHostTest, WaitStepsWholeFramesOfExactlyASixtiethOfASecond) {
    // 0.01 s is 0.6 of a frame and still counts as 1, while 0.3 s must give exactly 18 although
    // 0.3 has no exact binary form.
    const std::pair<const char*, int> cases[] = {
        {"wait 0.5", 30}, {"wait 2", 120}, {"wait 0.01", 1}, {"wait 0", 0}, {"wait 0.3", 18},
    };
    for (const auto& [line, n] : cases) {
        SCOPED_TRACE(line);
        const uint64_t start = frames();
        const Ticks ticks = host->engine().director().timeTicks();
        run(line);
        EXPECT_EQ(frames(), start + n);
        // The clock is compared in ticks, without a tolerance: 120 frames must add exactly 120
        // equal shares of a second.
        EXPECT_EQ(host->engine().director().timeTicks(), ticks + n * (kTicksPerSecond / 60));
    }
}

TEST_F(HeadlessHostTest, KeyBackAndLifecycleReachTheApp) {
    run("key back");
    EXPECT_EQ(app->layer->keys, std::vector<int>{kKeyBack});

    run("background");
    EXPECT_EQ(app->backgrounds, 1);
    const Ticks before = host->engine().director().timeTicks();
    // The command still succeeds in the background; it just moves no time forward.
    run("wait 1");
    EXPECT_EQ(host->engine().director().timeTicks(), before);  // the frame loop is stopped
    run("foreground");
    EXPECT_EQ(app->foregrounds, 1);
    run("wait 1");
    // Only the second waited after the return counts; the one spent in the background is not made
    // up.
    EXPECT_EQ(host->engine().director().timeTicks(), before + kTicksPerSecond);
}

TEST_F(HeadlessHostTest, TheExitPromptIsRegisteredOnTheActivity) {
    ActivityBridge& bridge = host->engine().bridge();
    // The signature is part of the lookup: "()V" takes nothing and returns nothing, while "(I)V"
    // below takes an int and must not match the same name.
    auto found = bridge.getStaticMethodInfo(kActivityClassPath, "popup1", "()V");
    ASSERT_TRUE(found.has_value());
    bridge.callStaticVoidMethod(*found);
    bridge.callStaticVoidMethod(*found);
    // One lookup result can be called repeatedly, and each call is counted.
    EXPECT_EQ(host->exitPromptCalls(), 2);
    EXPECT_FALSE(bridge.getStaticMethodInfo(kActivityClassPath, "popup1", "(I)V").has_value());
    EXPECT_EQ(host->exitPromptCalls(), 2);
}

TEST_F(HeadlessHostTest, DumpWritesOneJsonLineToStdoutOrAFile) {
    run("wait 1");
    run("dump -");
    const std::string line = out.str();
    ASSERT_FALSE(line.empty());
    // The first newline is also the last character, so the dump is a single, terminated line.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(line.front(), '{');
    EXPECT_NE(line.find("\"time\""), std::string::npos);
    EXPECT_NE(line.find("ProbeScreen"), std::string::npos);

    // No frame runs between the two dumps, so the same scene state must give the same text in both
    // places.
    run("dump " + dir + "/scene.json");
    std::ifstream f(dir + "/scene.json");
    std::stringstream file;
    file << f.rdbuf();
    EXPECT_EQ(file.str(), line);
}

uint32_t bigEndian(const std::vector<char>& b, size_t at) {
    // Each byte passes through uint8_t first, because a signed char of 0x80 or more would
    // otherwise spread its sign over the upper bits. The bytes 00 00 01 2C give 300. The caller
    // must make sure that at + 3 is inside the vector.
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

TEST_F(HeadlessHostTest, ShotWritesAPngOfTheWindowSize) {
    run("shot " + dir + "/frame.png");
    std::ifstream f(dir + "/frame.png", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    // Guards the reads below, the last of which touches byte 23.
    ASSERT_GT(bytes.size(), 24u);
    // The signature's first byte is not a letter, so the comparison starts at byte 1.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    // In a PNG the width follows the 8-byte signature and the 4-byte length and 4-byte type of the
    // first chunk, hence offset 16; the height is next, at 20.
    EXPECT_EQ(bigEndian(bytes, 16), 300u);
    EXPECT_EQ(bigEndian(bytes, 20), 400u);

    ScriptCommand cmd;
    std::string reason, error;
    // A path into a folder that does not exist still parses; the error appears only when the
    // command runs, and it must name the file.
    ASSERT_TRUE(parseScriptLine("shot " + dir + "/no/such/folder/x.png", cmd, reason));
    EXPECT_FALSE(host->run(cmd, out, error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
}

TEST_F(HeadlessHostTest, AFileScriptIsCheckedWholeBeforeItRuns) {
    const std::string path = dir + "/bad.txt";
    std::ofstream(path) << "wait 1\n# fine so far\n\ndump -\ntap 10\nwait 1\n";
    std::istringstream none;
    std::ostringstream err;
    const uint64_t start = frames();
    EXPECT_EQ(runScript(*host, path, none, out, err), 2);
    // The valid "wait 1" at the top must not have run either.
    EXPECT_EQ(frames(), start);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("line 5"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("\"tap 10\""), std::string::npos) << err.str();
}

TEST_F(HeadlessHostTest, StandardInputRunsLinesUntilAMalformedOne) {
    std::istringstream in("wait 1\ndump -\nwait 1\nhop 3\ndump -\n");
    std::ostringstream err;
    const uint64_t start = frames();
    EXPECT_EQ(runScript(*host, "-", in, out, err), 2);
    EXPECT_EQ(frames(), start + 120);
    const std::string printed = out.str();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    EXPECT_NE(err.str().find("line 4"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("\"hop 3\""), std::string::npos) << err.str();
}

TEST_F(HeadlessHostTest, WithoutAScriptTheAppRunsThreeSeconds) {
    std::istringstream none;
    std::ostringstream err;
    const uint64_t start = frames();
    const double startTime = host->engine().director().time();
    EXPECT_EQ(runScript(*host, "", none, out, err), 0);
    // 3 seconds at 60 frames each is 180.
    EXPECT_EQ(frames(), start + 180);
    EXPECT_EQ(host->engine().director().time(), startTime + 3.0);
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST(HeadlessStore, ATemporaryStoreFolderIsMadeAndRemoved) {
    HeadlessOptions o;
    // storeDir stays empty, which makes the host choose a folder of its own.
    o.assetsDir = freshTestDir();
    std::string store;
    {
        HeadlessHost host(o, probeFactory());
        // Copied out because the path is needed after the host is gone. The folder exists as soon
        // as the host is constructed, before launch.
        store = host.storeDir();
        ASSERT_FALSE(store.empty());
        EXPECT_TRUE(std::filesystem::is_directory(store));
        ASSERT_TRUE(host.launch());
        host.engine().store().setBool("Launch", true);
        ASSERT_TRUE(host.engine().store().save());
        EXPECT_TRUE(std::filesystem::exists(store + "/store.json"));
    }
    // Destroying the host at the end of the block removes the folder together with the store.json
    // saved in it.
    EXPECT_FALSE(std::filesystem::exists(store));

    // A folder the caller names is the caller's: it stays, and the next run reads it. Made
    // here, it is user-only, as on the other hosts.
    o.storeDir = o.assetsDir + "/kept";
    {
        HeadlessHost host(o, probeFactory());
        // The mask drops special bits such as the sticky bit, so just the read, write and execute
        // bits are compared.
        EXPECT_EQ(std::filesystem::status(o.storeDir).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        ASSERT_TRUE(host.launch());
        host.engine().store().setInt("GlobleLevel_2", 7);
        ASSERT_TRUE(host.engine().store().save());
    }
    // The first host has been destroyed by now, and the value is readable without launching this
    // one.
    HeadlessHost again(o, probeFactory());
    EXPECT_EQ(again.engine().store().getInt("GlobleLevel_2"), 7);
}

TEST(HeadlessArgs, ReadsEveryOption) {
    HeadlessOptions o;
    std::string error;
    ASSERT_TRUE(parseHeadlessArgs(
        {"--headless", "--store", "/tmp/s", "--seed", "42", "--size", "300x200", "--log",
         "--script", "-", "--assets", "/a", "--store-url", "https://example.org/app", "--flag"},
        o, error))
        << error;
    // Names the parser has no field for land in options without their dashes: "--store-url" keeps
    // its value, and "--flag", with nothing after it, gets an empty one. A lone "-" is accepted as
    // the value of "--script".
    EXPECT_EQ(o.storeDir, "/tmp/s");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.windowSize, Size(300, 200));
    EXPECT_TRUE(o.echoLog);
    EXPECT_EQ(o.scriptPath, "-");
    EXPECT_EQ(o.assetsDir, "/a");
    const std::map<std::string, std::string> extra{{"store-url", "https://example.org/app"},
                                                   {"flag", ""}};
    EXPECT_EQ(o.options, extra);

    HeadlessOptions defaults;
    // An empty argument list is valid and leaves the defaults in place.
    ASSERT_TRUE(parseHeadlessArgs({}, defaults, error));
    EXPECT_EQ(defaults.windowSize, Size(768, 1024));
    EXPECT_FALSE(defaults.echoLog);
    EXPECT_TRUE(defaults.scriptPath.empty());
}

TEST(HeadlessArgs, TakesNameEqualsValueLikeNameSpaceValue) {
    HeadlessOptions spaced, joined;
    std::string error;
    ASSERT_TRUE(parseHeadlessArgs({"--seed", "5", "--store", "/s", "--size", "300x200", "--assets",
                                   "/a", "--script", "-", "--store-url", "https://x"},
                                  spaced, error))
        << error;
    ASSERT_TRUE(parseHeadlessArgs({"--seed=5", "--store=/s", "--size=300x200", "--assets=/a",
                                   "--script=-", "--store-url=https://x"},
                                  joined, error))
        << error;
    EXPECT_EQ(joined.seed, 5u);
    EXPECT_EQ(joined.seed, spaced.seed);
    EXPECT_EQ(joined.storeDir, spaced.storeDir);
    EXPECT_EQ(joined.windowSize, spaced.windowSize);
    EXPECT_EQ(joined.assetsDir, spaced.assetsDir);
    EXPECT_EQ(joined.scriptPath, spaced.scriptPath);
    EXPECT_EQ(joined.options, spaced.options);
    // A value after "=" is the value, even when it looks like an option itself.
    HeadlessOptions o;
    // Only the first "=" separates name from value, so "--store=/a=b" yields "/a=b".
    ASSERT_TRUE(parseHeadlessArgs({"--review-url=--x", "--store=/a=b"}, o, error)) << error;
    EXPECT_EQ(o.options.at("review-url"), "--x");
    EXPECT_EQ(o.storeDir, "/a=b");
}

TEST(HeadlessArgs, CommandLineProblemsNameTheFolderOrFile) {
    const std::string dir = freshTestDir();
    std::ofstream(dir + "/file.txt") << "wait 1\n";
    struct Case {
        std::string assets, script;
        std::string problem;  // empty: usable
    };
    // An empty assets folder and a script of "-" or "" raise no problem; the other paths are
    // looked up on disk, and the message must match to the letter.
    const Case cases[] = {
        {dir, dir + "/file.txt", ""},
        {"", "-", ""},
        {"", "", ""},
        {dir + "/missing", "", "--assets \"" + dir + "/missing\": no such folder"},
        {dir + "/file.txt", "", "--assets \"" + dir + "/file.txt\": is a file, not a folder"},
        {"", dir, "--script \"" + dir + "\": is a folder, not a script"},
        {"", dir + "/missing.txt", "--script \"" + dir + "/missing.txt\": no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assets + " | " + c.script);
        HeadlessOptions o;
        o.assetsDir = c.assets;
        o.scriptPath = c.script;
        EXPECT_EQ(commandLineProblem(o), c.problem);
    }
}

TEST(HeadlessArgs, RejectsUnusableValues) {
    // Numbers must be complete and in range: a sign, trailing letters, an overflowing seed or a
    // zero side is refused. "--store --log" shows that a following option is not swallowed as a
    // value, although the "=" form would allow one.
    const std::vector<std::vector<std::string>> cases = {
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "12ab"},
        {"--seed", "99999999999999999999999"},
        {"--size", "0x10"},
        {"--size", "10"},
        {"--size", "99999x10"},
        {"--size", "10x"},
        {"stray"},
        {"--script"},
        {"--store", "--log"},
        {"-x"},
        {"--seed="},
        {"--seed=x"},
        {"--store="},
        {"--=5"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        HeadlessOptions o;
        std::string error;
        EXPECT_FALSE(parseHeadlessArgs(args, o, error));
        // A refusal must also explain itself.
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace tw
