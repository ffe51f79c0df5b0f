// Plays by keys and switches in scenario tests, as a child without a touch screen does: the
// focus ring is brought to an item by Tab presses (or by waiting on the one-switch scan) and the
// item is chosen by Enter (or Space), all through the engine's focus entry point, one frame
// after another.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/tarnwick_engine.h"
#include "tests/support/game_harness.h"

enum class PlayBy { Keys, OneSwitch };

inline void pressKey(GameHarness& h, tw::InputKey key) {
    h.director().focus().keyPressed(key);
    h.runFrames(1);
}

inline bool inPlay(GameHarness& h, const tw::Node* node) {
    const std::vector<tw::Node*> items = h.director().focus().itemsInPlay();
    return std::find(items.begin(), items.end(), node) != items.end();
}

// Waits (up to `seconds`) until `node` is an item a key could land on now.
inline bool waitUntilInPlay(GameHarness& h, const tw::Node* node, double seconds = 6.0) {
    for (int f = 0; f < static_cast<int>(seconds * 60) && !inPlay(h, node); ++f) h.runFrames(1);
    return inPlay(h, node);
}

// Tab until the focus is on `node` (the first Tab of a screen only shows the ring).
inline bool tabTo(GameHarness& h, const tw::Node* node, int maxPresses = 80) {
    tw::FocusManager& focus = h.director().focus();
    if (!waitUntilInPlay(h, node)) return false;
    for (int i = 0; i < maxPresses && focus.focused() != node; ++i) pressKey(h, tw::InputKey::Tab);
    return focus.focused() == node && focus.ringShown();
}

// Waits for the one-switch scan to land on `node` (at most `maxSeconds`).
inline bool scanTo(GameHarness& h, const tw::Node* node, double maxSeconds = 120.0) {
    tw::FocusManager& focus = h.director().focus();
    for (int f = 0; f < static_cast<int>(maxSeconds * 60) && focus.focused() != node; ++f) {
        h.runFrames(1);
    }
    return focus.focused() == node;
}

// Brings the focus to `node` and chooses it: Tab and Enter, or the scan and Space.
inline void chooseItem(GameHarness& h, const tw::Node* node, PlayBy by = PlayBy::Keys) {
    const bool there = by == PlayBy::Keys ? tabTo(h, node) : scanTo(h, node);
    ASSERT_TRUE(there) << "the focus never reached the item";
    pressKey(h, by == PlayBy::Keys ? tw::InputKey::Enter : tw::InputKey::Space);
}
