/*
 * Asks the director how long nothing will change, offers that as a wait in whole frames, and
 * afterwards replays the measured wait through the director's step.
 */
#include "engine/core/idle_sleep.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"

namespace tw {

Ticks IdleSleep::sleepTicks() const {
    const Ticks frame = secondsToTicks(director_.animationInterval());
    if (frame <= 0 || !director_.isAnimating()) return 0;
    const Ticks left = director_.ticksUntilChange();
    const Ticks cap = secondsToTicks(kMaxSleepSeconds);
    // A change due in 5.5 frames leaves 3.5, cut to 3 below; one under 3 frames away gives 0.
    const Ticks usable =
        left == kForeverTicks ? cap : std::min(cap, left - kWakeFramesEarly * frame);
    if (usable < frame) return 0;
    return usable / frame * frame;
}

double IdleSleep::sleepSeconds() const {
    return static_cast<double>(sleepTicks()) / static_cast<double>(kTicksPerSecond);
}

int IdleSleep::catchUp(double seconds) {
    const double interval = director_.animationInterval();
    // Negated comparisons also turn away NaN.
    if (!(seconds > 0.0) || !(interval > 0.0)) return 0;
    int frames = 0;
    // Whole frames by the ticks, so no rounding error builds up over a long sleep.
    Ticks left = secondsToTicks(seconds);
    const Ticks frame = secondsToTicks(interval);
    while (left > 0) {
        // 2.5 frames asleep make three steps, the last a half.
        const Ticks step = std::min(left, frame);
        director_.step(static_cast<double>(step) / static_cast<double>(kTicksPerSecond));
        left -= step;
        ++frames;
    }
    return frames;
}

}  // namespace tw
