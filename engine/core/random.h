// The random source: uniform 32-bit numbers. The engine owns one; tests seed it or inject their
// own source so a game's draws can be replayed exactly.
#pragma once

#include <cstdint>
#include <functional>

namespace tw {

class Random {
public:
    explicit Random(uint64_t seed = 0x7a3c9e11u);
    uint32_t next();
    void seed(uint64_t seed);
    uint64_t seedValue() const { return seed_; }
    // Replaces the generator (nullptr goes back to the built-in one).
    void inject(std::function<uint32_t()> source) { injected_ = std::move(source); }

private:
    uint64_t seed_;
    uint64_t state_;
    uint64_t inc_;
    std::function<uint32_t()> injected_;
};

}  // namespace tw
