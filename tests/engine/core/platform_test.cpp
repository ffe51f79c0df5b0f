/*
 * Tests the services around a running game: which web addresses may be opened, the bridge to named
 * platform methods, the event log, the fallback when no engine exists, and the random number
 * streams. Tests on the Platform fixture work through engine_ and mostly read the outcome back
 * from its log, so record kinds and line format are pinned down along with behaviour. A test that
 * needs its own settings fills an EngineSetup and moves it into makeEngine before using engine_.
 * The remaining tests build an EventLog or Random directly, or need no current engine at all.
 */
#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "engine/core/host.h"
#include "tests/engine/core/core_test_support.h"

namespace tw::testing {
namespace {

TEST(OpenableUrl, OnlyHttpAndHttpsWithAHost) {
    // The port cases stand on both sides of the limits: 65535 passes, while 65536 and 0 fail. A
    // colon must be followed by digits only, so "host:" and "host:12a" fail, and ":80" fails for
    // lack of a host.
    const std::vector<std::pair<std::string, bool>> table = {
        {"https://example.org/apps/dev?id=1", true},
        {"http://example.org", true},
        {"https://example.org:8443/x#top", true},
        {"HTTPS://x", true},  // schemes are case-insensitive
        {"Http://Example.ORG/", true},
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"https://host:/", false},
        {"https://host:12a/", false},
        {"https://host:65535/", true},
        {"https://host:65536/", false},  // no such port
        {"https://host:99999/", false},
        {"https://host:0/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org", false},
        {"market://details?id=x", false},
        {"https://exa mple.org", false},
        {" https://example.org", false},
        {"https://example.org/\n", false},
        {"https://example.org/\tx", false},
        {"https://user@evil.example", false},
        {"https//example.org", false},
        {"", false},
        {"https://" + std::string(3000, 'a'), false},
    };
    for (const auto& [url, want] : table) EXPECT_EQ(isOpenableUrl(url), want) << url;
}

class Platform : public EngineTest {};

TEST_F(Platform, OpenUrlHandsOverOrRefuses) {
    // The engine takes ownership of the opener, so the list of addresses lives in the test and the
    // opener only points at it. The pointer must be set before the first open().
    struct Opener : UrlOpener {
        std::vector<std::string>* opened;
        bool open(const std::string& url) override {
            opened->push_back(url);
            return true;
        }
    };
    std::vector<std::string> opened;
    auto opener = std::make_unique<Opener>();
    opener->opened = &opened;
    EngineSetup setup;
    setup.urlOpener = std::move(opener);
    makeEngine(std::move(setup));
    EXPECT_TRUE(engine_->openURL("https://example.org/dev"));
    EXPECT_FALSE(engine_->openURL("javascript:alert(1)"));
    // Repeated on purpose: a second refusal of the same address must not raise the warning count
    // below to 2.
    EXPECT_FALSE(engine_->openURL("javascript:alert(1)"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/dev"}));
    // Only the address handed over leaves a "url" record; the two refused ones show up as a
    // warning instead.
    ASSERT_EQ(log().recordsOf("url").size(), 1u);
    EXPECT_EQ(log().recordsOf("url")[0].detail, "https://example.org/dev");
    EXPECT_EQ(log().warningCount(Warning::RefusedUrl), 1);
}

TEST_F(Platform, BridgeFindsCallsAndLogs) {
    ActivityBridge& bridge = engine_->bridge();
    int calls = 0;
    bridge.registerStaticMethod(kActivityClassPath, "popup1", "()V", [&] { ++calls; });
    auto found = bridge.getStaticMethodInfo(kActivityClassPath, "popup1", "()V");
    ASSERT_TRUE(found.has_value());
    bridge.callStaticVoidMethod(*found);
    bridge.callStaticVoidMethod(*found);
    EXPECT_EQ(calls, 2);
    // Same name, other signature: not the same method.
    EXPECT_FALSE(bridge.getStaticMethodInfo(kActivityClassPath, "popup1", "(I)V").has_value());
    // The second failed lookup separates the two kinds of logging: each lookup writes its own
    // bridge record, three in all, but the same missing method warns once.
    EXPECT_FALSE(bridge.getStaticMethodInfo(kActivityClassPath, "popup1", "(I)V").has_value());
    bridge.unregisterAll();
    bridge.callStaticVoidMethod(*found);  // gone meanwhile: nothing happens
    EXPECT_EQ(calls, 2);
    std::vector<std::string> lines;
    for (const LogRecord& r : log().recordsOf("bridge")) lines.push_back(r.detail);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "org/tarnwick/game/TarnwickActivity popup1 ()V found",
                         "org/tarnwick/game/TarnwickActivity popup1 (I)V not found",
                         "org/tarnwick/game/TarnwickActivity popup1 (I)V not found"}));
    EXPECT_EQ(log().warningCount(Warning::BridgeMethodNotFound), 1);
}

TEST(EventLogFormat, LinesAndWarningsOnce) {
    // Times are printed with three decimals, so 125.0004 becomes 125.000. A newline in the detail
    // turns into a space, which keeps one record on one line, and an empty detail leaves no
    // trailing blank.
    const std::vector<std::pair<LogRecord, std::string>> table = {
        {{2.0, "scene", "MainScreen"}, "2.000 scene MainScreen"},
        {{2.35, "effect", "tap button.mp3"}, "2.350 effect tap button.mp3"},
        {{0.0, "store", "save"}, "0.000 store save"},
        {{125.0004, "volume", "music 0.3"}, "125.000 volume music 0.3"},
        {{1.0, "url", "https://x/\nfake"}, "1.000 url https://x/ fake"},
        {{3.0, "store", ""}, "3.000 store"},
    };
    for (const auto& [record, line] : table) EXPECT_EQ(EventLog::formatLine(record), line);

    EventLog log;
    double now = 0.5;
    // The clock is read by reference, so changing now moves the time stamps of later records
    // without waiting.
    log.setClock([&] { return now; });
    std::vector<std::string> sunk;
    log.setLineSink([&](const std::string& line) { sunk.push_back(line); });
    log.warn(Warning::MissingSound, "a.mp3");
    // The same warning with the same detail is dropped entirely: it neither counts nor reaches the
    // sink. b.mp3 is a new detail, which brings the count to 2.
    log.warn(Warning::MissingSound, "a.mp3");
    now = 1.0;
    log.warn(Warning::MissingSound, "b.mp3");
    log.event("effect", "c.mp3");
    EXPECT_EQ(log.warningCount(Warning::MissingSound), 2);
    EXPECT_TRUE(log.hasWarning(Warning::MissingSound));
    EXPECT_FALSE(log.hasWarning(Warning::MissingImage));
    EXPECT_EQ(sunk, (std::vector<std::string>{"0.500 warn sound file not found: a.mp3",
                                              "1.000 warn sound file not found: b.mp3",
                                              "1.000 effect c.mp3"}));
    log.clear();
    EXPECT_TRUE(log.records().empty());
    log.warn(Warning::MissingSound, "a.mp3");  // once again after a clear
    // The count is 1 rather than 3 or 0: clear() resets the counter and also forgets which details
    // were already reported.
    EXPECT_EQ(log.warningCount(Warning::MissingSound), 1);
}

#ifndef NDEBUG
// In a test or debug build, code that runs before any engine exists stops at once, saying so.
TEST(EngineContextDeathTest, WithoutAnEngineATestBuildStops) {
    ASSERT_FALSE(hasEngine());
    // EXPECT_DEATH runs the call in a child process and matches its standard error against a
    // regular expression, hence the escaped parentheses.
    EXPECT_DEATH(engine(), "tw::engine\\(\\) called with no current engine");
    EXPECT_DEATH(random32(), "no current engine");
}
#else
// In a release build, code that runs before any engine exists gets a default one, and the
// missing set-up shows: one NoEngine warning, however often it asks, echoed to standard error.
TEST(EngineContext, WithoutAnEngineTheDefaultOneWarnsOnce) {
    ASSERT_FALSE(hasEngine());
    ::testing::internal::CaptureStderr();
    Engine& first = engine();
    Engine& second = engine();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(&first, &second);
    // The default engine serves callers but does not count as a current one, so hasEngine() stays
    // false after it is made.
    EXPECT_FALSE(hasEngine());
    EXPECT_EQ(first.log().warningCount(Warning::NoEngine), 1);
    const auto warnings = first.log().recordsOf("warn");
    ASSERT_FALSE(warnings.empty());
    // rfind with start position 0 can only match at the very beginning, so this checks that the
    // detail starts with the warning's message.
    EXPECT_EQ(warnings.front().detail.rfind(warningMessage(Warning::NoEngine), 0), 0u);
    // The line reaches standard error when this call made the default engine; a test before
    // it in the same process may have made it already (ctest runs each test on its own).
    const std::string line = EventLog::formatLine(warnings.front());
    EXPECT_TRUE(err.empty() || err == line + "\n") << err;
}
#endif

TEST_F(Platform, EventTimesFollowTheVirtualClock) {
    runLayer();
    // 120 frames of 1/60 s make the 2.000 in the expected line. The volume change comes last so
    // that back() is its record.
    frames(120);
    engine_->audio().setEffectsVolume(1.0f);
    ASSERT_FALSE(log().records().empty());
    EXPECT_EQ(EventLog::formatLine(log().records().back()), "2.000 volume effects 1.0");
}

TEST(RandomSource, SeedDecidesTheStream) {
    auto draw = [](Random& r, int n) {
        std::vector<uint32_t> v;
        for (int i = 0; i < n; ++i) v.push_back(r.next());
        return v;
    };
    Random a(42), b(42), c(43);
    const auto first = draw(a, 64);
    EXPECT_EQ(first, draw(b, 64));
    EXPECT_NE(first, draw(c, 64));
    // Seeding again restarts the stream from its first number, even after 64 draws.
    a.seed(42);
    EXPECT_EQ(draw(a, 64), first);
    EXPECT_EQ(a.seedValue(), 42u);

    // Uniform 32-bit numbers: every bit takes both values and the low bits do not cycle.
    Random r(7);
    // A bit stuck at 0 would stay clear in ones, and a bit stuck at 1 would stay clear in zeros;
    // both must end up full.
    uint32_t ones = 0, zeros = 0;
    std::set<uint32_t> lowByte;
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const uint32_t x = r.next();
        ones |= x;
        zeros |= ~x;
        lowByte.insert(x & 0xff);
        // Dividing by 2 to the power of 32 maps each draw into [0, 1), so the mean should be near
        // 0.5. The seed is fixed, so the result is the same on each run.
        sum += x / 4294967296.0;
    }
    EXPECT_EQ(ones, 0xffffffffu);
    EXPECT_EQ(zeros, 0xffffffffu);
    EXPECT_EQ(lowByte.size(), 256u);
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(RandomSource, InjectionReplacesAndRestores) {
    Random r(5);
    Random reference(5);
    EXPECT_EQ(r.next(), reference.next());
    uint32_t n = 100;
    r.inject([&] { return n++; });
    EXPECT_EQ(r.next(), 100u);
    EXPECT_EQ(r.next(), 101u);
    // Both generators have given one number of their own so far. The two injected draws must not
    // advance the built-in stream, so the next number from each is its second.
    r.inject(nullptr);
    // The built-in stream carries on where it was.
    EXPECT_EQ(r.next(), reference.next());
}

TEST_F(Platform, EngineSeedGivesTheGamesDrawsParticlesDrawTheirOwn) {
    // Each call starts a fresh engine and takes 16 game draws, optionally asking for a particle
    // seed before each one. Equal results with and without those requests show that particles do
    // not use up the game's numbers.
    auto drawGame = [this](uint64_t seed, bool withParticleSeeds) {
        EngineSetup setup;
        setup.seed = seed;
        makeEngine(std::move(setup));
        std::vector<uint32_t> v;
        for (int i = 0; i < 16; ++i) {
            if (withParticleSeeds) engine_->nextParticleSeed();
            v.push_back(random32());
        }
        return v;
    };
    const auto plain = drawGame(9, false);
    EXPECT_EQ(plain, drawGame(9, true));
    EXPECT_NE(plain, drawGame(10, false));

    EngineSetup setup;
    setup.seed = 9;
    makeEngine(std::move(setup));
    const uint64_t s1 = engine_->nextParticleSeed();
    const uint64_t s2 = engine_->nextParticleSeed();
    EXPECT_NE(s1, s2);
    makeEngine(EngineSetup{});
    // s1 was the first particle seed under engine seed 9. A different first value from a default
    // set-up shows that the particle seeds depend on the engine's seed too.
    EXPECT_NE(engine_->nextParticleSeed(), s1);
}

}  // namespace
}  // namespace tw::testing
