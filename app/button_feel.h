// What a tapped thing does on every screen: its sound effect, its press pulse and the opacity
// flags that say whether it takes a tap.
//
//   playEffect("tap button.mp3");
//   button->runAction(busyPulse(sx, sy));
#pragma once

#include <cstdint>

#include "engine/core/tarnwick_engine.h"

// A button's, a card's or an answer's state is kept in its opacity: the values at the top of
// the range look the same as fully opaque to a player, so the flag costs nothing to see.
// Free: takes a tap (a ready button, a free answer, a card face down).
constexpr uint8_t kOpacityFree = 255;
// Busy: taps are ignored while a pulse or a cool-down runs; also a used answer, a card face up.
constexpr uint8_t kOpacityBusy = 254;
// A card whose pair was found.
constexpr uint8_t kOpacityFound = 253;
// Joined or found for good, and shown dimmed.
constexpr uint8_t kOpacityJoined = 200;
// A dimmed button that ignores taps.
constexpr uint8_t kOpacityDisabled = 150;

// Plays a sound effect once: no loop, normal pitch, centred, full gain.
inline void playEffect(const char* file) {
    tw::engine().audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// The press pulse of a tapped thing: down to 90% of its scale (sx, sy) in `seconds`, and back
// in as long again.
inline tw::ActionPtr pressPulse(float seconds, float sx, float sy) {
    return tw::sequence(tw::scaleTo(seconds, 0.9f * sx, 0.9f * sy), tw::scaleTo(seconds, sx, sy));
}

// A button's whole answer to a tap: busy for the 0.9 s of its pulse (0.2 s down, 0.2 s back,
// 0.5 s rest), then free again.
inline tw::ActionPtr busyPulse(float sx, float sy) {
    return tw::sequence(tw::fadeTo(0, kOpacityBusy), pressPulse(0.2f, sx, sy), tw::delayTime(0.5f),
                        tw::fadeTo(0, kOpacityFree));
}
