// The frame loop's sleep, for hosts on a real clock: while nothing moves (no action, particle,
// fade or clip due), the loop may wait for input or for the next timer instead of stepping,
// drawing and presenting sixty frames a second; when it wakes it steps the clock through the
// time it slept, in frames of the animation interval, so the virtual clock and every scheduled
// call keep their exact times.
//
//   tw::IdleSleep idle(director);
//   const double wait = idle.sleepSeconds();   // 0: step the next frame as usual
//   ... wait for input up to `wait` seconds, measuring how long it really took ...
//   idle.catchUp(slept);                       // before the input that woke the loop counts
#pragma once

#include "engine/core/action.h"

namespace tw {

class Director;

class IdleSleep {
public:
    // Longest single sleep: a loop that wakes now and then keeps each catch-up short.
    static constexpr double kMaxSleepSeconds = 0.5;
    // The loop wakes this many frames before a due change and steps the last frames as usual.
    static constexpr int kWakeFramesEarly = 2;

    explicit IdleSleep(Director& director) : director_(director) {}
    // How long the loop may wait before it must step again: 0 while anything moves or is due
    // within a few frames.
    double sleepSeconds() const;
    // The same in ticks, whole frames of the animation interval.
    Ticks sleepTicks() const;
    // Steps the director through `seconds` that passed asleep (nothing changes in them but the
    // clock), in frames of the animation interval and a last shorter one. Returns the frames.
    int catchUp(double seconds);

private:
    Director& director_;
};

}  // namespace tw
