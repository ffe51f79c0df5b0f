// PCG32 (XSH RR): small, fast and with a stream that is the same on every platform, so a seed
// replays a game's draws exactly in the headless runs, the desktop and the browser.
#include "engine/core/random.h"

namespace tw {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kStream = 0xda3e39cb94b95bdbull;
}  // namespace

Random::Random(uint64_t seedValue) : seed_(0), state_(0), inc_(1) { seed(seedValue); }

void Random::seed(uint64_t seedValue) {
    seed_ = seedValue;
    state_ = 0;
    inc_ = (kStream << 1u) | 1u;
    next();
    state_ += seedValue;
    next();
}

uint32_t Random::next() {
    if (injected_) return injected_();
    const uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace tw
