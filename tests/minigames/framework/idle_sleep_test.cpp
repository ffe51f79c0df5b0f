// The frame loop's sleep on the real game: a loop that sleeps whenever IdleSleep allows, and on
// waking steps the clock through the time it slept, against one that steps every frame. Nothing
// may happen while it sleeps (no sound, scene or store change, no other picture), and the event
// log of both runs, touches, the Back key and the background included, is the same to the
// frame.
#include "engine/core/idle_sleep.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/frame_damage.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/play_level.h"

void PrintTo(const GameScene& game, std::ostream* out) { *out << game.name; }

namespace {

constexpr int kFrameTicks = 1000;  // 1/60 s

// How a host on a real clock runs the game: awake it steps frame by frame; asleep it waits
// (here: the clock jumps) until the sleep is over or input arrives, then steps through the
// time it slept before the input counts.
class Loop {
public:
    Loop(GameHarness& h, bool sleeps) : h_(h), idle_(h.director()), sleeps_(sleeps) {}

    // Runs `seconds` of real time: the next input (if any) arrives right after. In the
    // background the clock stands still and the loop only waits.
    void runSeconds(double seconds) {
        if (!h_.director().isAnimating()) return;
        const tw::Ticks end = h_.director().timeTicks() + tw::secondsToTicks(seconds);
        while (h_.director().timeTicks() < end) {
            const tw::Ticks sleep = sleeps_ ? idle_.sleepTicks() : 0;
            if (sleep <= 0) {
                h_.runFrames(1);
                ++awakeFrames_;
                continue;
            }
            // Input comes at its time: the sleep ends there.
            const tw::Ticks slept = std::min(sleep, end - h_.director().timeTicks());
            sleepThrough(slept);
        }
    }

    int awakeFrames() const { return awakeFrames_; }
    int asleepFrames() const { return asleepFrames_; }
    const std::vector<std::string>& faults() const { return faults_; }

private:
    // Steps the frames slept through one by one, as IdleSleep::catchUp does, checking each.
    void sleepThrough(tw::Ticks ticks) {
        tw::RenderList list;
        h_.director().render(list);
        damage_.invalidate();
        damage_.update(list, kPictureWidth, kPictureHeight);
        for (tw::Ticks done = 0; done < ticks; done += kFrameTicks) {
            const size_t mark = h_.mark();
            ASSERT_EQ(idle_.catchUp(1.0 / 60.0), 1);
            ++asleepFrames_;
            const double at = h_.time();
            for (const tw::LogRecord& r : h_.recordsSince(mark)) {
                faults_.push_back(std::to_string(at) + " while asleep: " + r.kind + " " + r.detail);
            }
            list.clear();
            h_.director().render(list);
            if (damage_.update(list, kPictureWidth, kPictureHeight) != tw::DamageKind::None) {
                faults_.push_back(std::to_string(at) + " while asleep: the picture changed");
            }
        }
    }

    static constexpr int kPictureWidth = 768;
    static constexpr int kPictureHeight = 1024;
    GameHarness& h_;
    tw::IdleSleep idle_;
    bool sleeps_;
    tw::FrameDamage damage_;
    int awakeFrames_ = 0;
    int asleepFrames_ = 0;
    std::vector<std::string> faults_;
};

struct Played {
    std::vector<tw::LogRecord> log;
    int exitPrompts = 0;
    int awake = 0;
    int asleep = 0;
    std::vector<std::string> faults;
};

// A child who opens the game, looks at the board for a long while (the hand comes back every
// ten quiet seconds), answers, waits, touches the board, puts the game in the background and
// back, and leaves with Back through the picker to the menu's exit prompt.
Played play(const GameScene& game, bool sleeps) {
    GameHarness h(gameOptions(game.gameIndex, 1));
    Played run;
    if (!h.launch()) {
        ADD_FAILURE() << "no launch";
        return run;
    }
    Loop loop(h, sleeps);
    loop.runSeconds(3.0);
    openFromPicker(h, game.gameIndex);
    loop.runSeconds(24.0);
    h.tapPx(tw::Vec2(200, 500));  // somewhere on the board: a touch that may hit nothing
    loop.runSeconds(4.0);
    h.engine().enterBackground();
    loop.runSeconds(5.0);
    h.engine().enterForeground();
    loop.runSeconds(12.0);
    h.keyBack();
    loop.runSeconds(6.0);
    h.keyBack();
    loop.runSeconds(2.0);
    h.keyBack();
    loop.runSeconds(1.0);
    run.log = h.recordsSince(0);
    run.exitPrompts = h.exitPromptCalls();
    run.awake = loop.awakeFrames();
    run.asleep = loop.asleepFrames();
    run.faults = loop.faults();
    return run;
}

class IdleSleepLoop : public ::testing::TestWithParam<GameScene> {};

TEST_P(IdleSleepLoop, SleepingDelaysNothingAndChangesNothing) {
    const Played awake = play(GetParam(), false);
    const Played sleeping = play(GetParam(), true);
    for (const std::string& fault : sleeping.faults) ADD_FAILURE() << fault;
    ASSERT_EQ(sleeping.log.size(), awake.log.size());
    for (size_t i = 0; i < awake.log.size(); ++i) {
        const tw::LogRecord& a = awake.log[i];
        const tw::LogRecord& s = sleeping.log[i];
        EXPECT_TRUE(a.time == s.time && a.kind == s.kind && a.detail == s.detail)
            << "record " << i << ": awake " << a.time << " " << a.kind << " " << a.detail
            << ", sleeping " << s.time << " " << s.kind << " " << s.detail;
    }
    // Back on the menu opened the exit prompt in both.
    EXPECT_EQ(awake.exitPrompts, 1);
    EXPECT_EQ(sleeping.exitPrompts, 1);
    // And the sleeping loop did sleep through most of the quiet board.
    EXPECT_GT(sleeping.asleep, sleeping.awake / 2)
        << sleeping.asleep << " frames asleep, " << sleeping.awake << " awake";
}

INSTANTIATE_TEST_SUITE_P(EveryGame, IdleSleepLoop, ::testing::ValuesIn(kGameScenes),
                         [](const ::testing::TestParamInfo<GameScene>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
