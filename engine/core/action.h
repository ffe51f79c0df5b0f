// Actions: timed changes of a node, composed into sequences, repeats and easings.
//
// Time is counted in ticks of 1/60000 s so that frame steps of 1/60 s add up exactly: a 2.0 s
// delay stepped by 120 frames ends on frame 120, and the end state of every action is its exact
// target (no drift after a long repeat). A step takes a time slice and hands back what it did
// not use, so a sequence stepped by any frame length ends exactly in its final state.
//
// Relative actions (move-by, rotate-by, jump-by) own only their delta: each update moves the
// node from wherever it is now, so two running on one node end at the sum of their deltas and
// a move made meanwhile by anything else stays.
//
// Usage:
//   node->runAction(sequence(fadeTo(0, 254), scaleTo(0.2f, 0.9f), delayTime(0.5f),
//                            callFunc([this] { done(); })));
//   node->runAction(repeatForever(sequence(rotateTo(0.3f, 5), rotateTo(0.3f, 0))));
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"

namespace tw {

class Node;

using Ticks = int64_t;
constexpr Ticks kTicksPerSecond = 60000;
constexpr Ticks kForeverTicks = std::numeric_limits<Ticks>::max();
// A repeat count that means "forever".
constexpr uint32_t kRepeatForever = 4294967295u;

Ticks secondsToTicks(double seconds);

class Action {
public:
    virtual ~Action() = default;
    // Captures the start state on target. Called once before the first advance; a repeat calls
    // it again for every round.
    virtual void start(Node* target);
    // Advances by dt ticks; returns the ticks not used (only non-zero once done).
    virtual Ticks advance(Ticks dt) = 0;
    virtual bool isDone() const = 0;
    // kForeverTicks for endless actions.
    virtual Ticks durationTicks() const = 0;
    // Jumps to normalised time t in [0, 1] (used by easings); finite actions only.
    virtual void update(double t) = 0;
    Node* target() const { return target_; }
    // Marked by Node::stopAction / stopAllActions; a stopped action is never stepped again.
    void markStopped() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

protected:
    Node* target_ = nullptr;

private:
    bool stopped_ = false;
};

using ActionPtr = std::unique_ptr<Action>;

// Builders. Durations are seconds.
ActionPtr delayTime(float seconds);
ActionPtr moveTo(float seconds, Vec2 to);
ActionPtr moveBy(float seconds, Vec2 delta);
ActionPtr scaleTo(float seconds, float scale);
ActionPtr scaleTo(float seconds, float scaleX, float scaleY);
ActionPtr rotateTo(float seconds, float degreesClockwise);
ActionPtr rotateBy(float seconds, float degreesClockwise);
ActionPtr fadeIn(float seconds);
ActionPtr fadeTo(float seconds, uint8_t opacity);
// Hops along delta: `jumps` parabolic arcs of the given height.
ActionPtr jumpBy(float seconds, Vec2 delta, float height, int jumps);
ActionPtr callFunc(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> steps);
template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return sequence(std::move(v));
}
// times == kRepeatForever repeats without end.
ActionPtr repeat(ActionPtr action, uint32_t times);
ActionPtr repeatForever(ActionPtr action);
// Bounce-in-out easing over a finite action.
ActionPtr easeBounceInOut(ActionPtr action);

// The easing curve itself, t and result in [0, 1] (exposed for tests).
double bounceInOut(double t);

}  // namespace tw
