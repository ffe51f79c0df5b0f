/*
 * Runs actions on nodes in a running layer, steps the director by fixed frames and checks where
 * the node stands, on which frame the action ends and how many actions still run. Frame numbers
 * follow from length times 60 at the default step, so 0.5 s is frame 30. Time starts to count with
 * the first step after runAction, but zero-length steps at the head of an action take effect
 * inside runAction itself. Later groups build on this: leftover time passed along a sequence,
 * stops and starts made from inside a call, relative moves that overlap, and nodes that leave the
 * tree.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/core/core_test_support.h"

namespace tw::testing {
namespace {

// What an action can change on a node.
struct Look {
    float x, y, scaleX, scaleY, rotation;
    // An int rather than a byte type, so a failed check prints a number and not a character.
    int opacity;
};

// Takes a copy of the values at this moment; later frames do not change the result. The order has
// to match the fields of Look, because they are filled by position.
Look lookOf(const Node& n) {
    return {n.position().x, n.position().y, n.scaleX(), n.scaleY(), n.rotation(), n.opacity()};
}

// The checks are non-fatal, so one wrong frame reports each differing field. Floats may differ by
// a few rounding units, while opacity has to match exactly.
void expectLook(const Node& n, const Look& want, const std::string& when) {
    const Look got = lookOf(n);
    EXPECT_FLOAT_EQ(got.x, want.x) << when;
    EXPECT_FLOAT_EQ(got.y, want.y) << when;
    EXPECT_FLOAT_EQ(got.scaleX, want.scaleX) << when;
    EXPECT_FLOAT_EQ(got.scaleY, want.scaleY) << when;
    EXPECT_FLOAT_EQ(got.rotation, want.rotation) << when;
    EXPECT_EQ(got.opacity, want.opacity) << when;
}

// Every node starts at (10, 20), scale 1, rotation 0, opacity 255 unless `prepare` says more.
constexpr Look kStart{10, 20, 1, 1, 0, 255};

// One row of the timing table. The action comes from a factory, so it is built when its case runs
// and not when the table is. probeFrame has to lie between 1 and framesToFinish, or the look on
// the way is not checked.
struct TimingCase {
    const char* name;
    std::function<ActionPtr()> make;
    // Length times 60, rounded up: 0.25 s gives 15, and 0.31 s gives 18.6 and so 19.
    int framesToFinish;  // at 1/60 s: the frame on which the action is done
    int probeFrame;      // a frame on the way, with the look expected then
    Look atProbe;
    Look atEnd;
    // Sets start values that differ from kStart. It runs before runAction, so the action starts
    // from them: rotate-by -30 from 10 passes -5 and ends at -20.
    std::function<void(Node&)> prepare = nullptr;
};

class ActionTiming : public EngineTest {};

// Pins the end frame from both sides: the action must still run on the frame before framesToFinish
// and be gone on that frame. The probe catches a wrong path that happens to end in the right
// place.
TEST_F(ActionTiming, EveryKindEndsOnItsFrameInItsExactTarget) {
    const std::vector<TimingCase> cases = {
        {"delay", [] { return delayTime(1.0f); }, 60, 30, kStart, kStart},
        {"2 s delay ends on frame 120", [] { return delayTime(2.0f); }, 120, 119, kStart, kStart},
        {"move-to",
         [] {
             // Half way, at frame 30 of 60, x is 10 + 100 / 2 = 60 and y is 20 + 50 / 2 = 45. The
             // end is the given point itself, not an offset from the start.
             return moveTo(1.0f, {110, 70});
         },
         60,
         30,
         {60, 45, 1, 1, 0, 255},
         {110, 70, 1, 1, 0, 255}},
        {"move-by",
         [] {
             // The same kind of move given as an offset: from (10, 20), half of (-10, 40) leads to
             // (5, 40) on frame 15 and the whole of it to (0, 60) on frame 30.
             return moveBy(0.5f, {-10, 40});
         },
         30,
         15,
         {5, 40, 1, 1, 0, 255},
         {0, 60, 1, 1, 0, 255}},
        {"scale-to uniform",
         [] { return scaleTo(1.0f, 3.0f); },
         60,
         30,
         {10, 20, 2, 2, 0, 255},
         {10, 20, 3, 3, 0, 255}},
        {"scale-to x/y",
         [] { return scaleTo(1.0f, 2.0f, 0.5f); },
         60,
         30,
         {10, 20, 1.5f, 0.75f, 0, 255},
         {10, 20, 2, 0.5f, 0, 255}},
        {"rotate-to",
         [] { return rotateTo(0.5f, 90); },
         30,
         15,
         {10, 20, 1, 1, 45, 255},
         {10, 20, 1, 1, 90, 255}},
        {"rotate-by from 10",
         [] { return rotateBy(1.0f, -30); },
         60,
         30,
         {10, 20, 1, 1, -5, 255},
         {10, 20, 1, 1, -20, 255},
         [](Node& n) { n.setRotation(10); }},
        {"fade-in from 0",
         [] { return fadeIn(0.5f); },
         30,
         15,
         {10, 20, 1, 1, 0, 128},
         {10, 20, 1, 1, 0, 255},
         [](Node& n) { n.setOpacity(0); }},
        {"fade-to",
         [] { return fadeTo(1.0f, 55); },
         60,
         30,
         {10, 20, 1, 1, 0, 155},
         {10, 20, 1, 1, 0, 55}},
        // Half way through one hop of height 40 the node is at the top of the arc.
        {"jump-by, one hop",
         [] {
             // The straight part gives (60, 30) at frame 30 and the arc adds its full 40, so y is
             // 70. At the end the arc adds nothing and y is 20 + 20 = 40.
             return jumpBy(1.0f, {100, 20}, 40, 1);
         },
         60,
         30,
         {60, 70, 1, 1, 0, 255},
         {110, 40, 1, 1, 0, 255}},
        // Half way through two hops it touches down between them.
        {"jump-by, two hops",
         [] {
             // At frame 30 the arc is back at 0 between the hops, so just the straight part shows:
             // y is 20 + 20 / 2 = 30.
             return jumpBy(1.0f, {100, 20}, 40, 2);
         },
         60,
         30,
         {60, 30, 1, 1, 0, 255},
         {110, 40, 1, 1, 0, 255}},
        {"jump-by, quarter of two hops",
         [] {
             // Frame 15 is the middle of the first of two hops: x is 10 + 100 / 4 = 35 and the arc
             // is at its top, so y is 20 + 40 = 60.
             return jumpBy(1.0f, {100, 0}, 40, 2);
         },
         60,
         15,
         {35, 60, 1, 1, 0, 255},
         {110, 20, 1, 1, 0, 255}},
        {"sequence",
         [] {
             // The delay takes the first 30 frames. Frame 45 is therefore half way through the
             // move, at x = 10 + 50 = 60.
             return sequence(delayTime(0.5f), moveBy(0.5f, {100, 0}));
         },
         60,
         45,
         {60, 20, 1, 1, 0, 255},
         {110, 20, 1, 1, 0, 255}},
        {"repeat 4",
         [] { return repeat(rotateBy(0.25f, 10), 4); },
         60,
         30,
         {10, 20, 1, 1, 20, 255},
         {10, 20, 1, 1, 40, 255}},
        // 0.31 s is 18.6 frames: done on frame 19, not 18 and not 20.
        {"length between frames",
         [] { return rotateBy(0.31f, 31); },
         19,
         18,
         {10, 20, 1, 1, 31.0f * 18000 / 18600, 255},
         {10, 20, 1, 1, 31, 255}},
        // bounce-in-out(0.25) = 0.1171875.
        {"bounce-in-out",
         [] {
             // Frame 15 of 60 is t = 0.25, so x is 10 + 100 * 0.1171875 = 21.71875, where an even
             // move would already be at 35.
             return easeBounceInOut(moveTo(1.0f, {110, 20}));
         },
         60,
         15,
         {21.71875f, 20, 1, 1, 0, 255},
         {110, 20, 1, 1, 0, 255}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case in the same engine. The director's own frame count runs on
        // between cases, which is why f counts from the start of this action.
        Layer* layer = runLayer();
        auto node = Node::create();
        node->setPosition(kStart.x, kStart.y);
        if (c.prepare) c.prepare(*node);
        layer->addChild(node);
        // Started between frames, so the next step is the action's frame 1.
        node->runAction(c.make());
        for (int f = 1; f <= c.framesToFinish; ++f) {
            director().step(kFrame);
            if (f == c.probeFrame) expectLook(*node, c.atProbe, "at the probe frame");
            // An action that ends too early stops the test here, before the later checks can
            // report misleading values.
            if (f < c.framesToFinish) {
                ASSERT_EQ(node->numberOfRunningActions(), 1) << "frame " << f;
            }
        }
        EXPECT_EQ(node->numberOfRunningActions(), 0);
        // Compared once the action has gone, so the final step must have landed on the target even
        // when the length falls between two frames, as with 0.31 s.
        expectLook(*node, c.atEnd, "at the end");
    }
}

// Endless turning must not drift or run out. The second case repeats by the largest 32-bit
// unsigned count, where adding one would wrap to 0 and could end the action at once.
TEST_F(ActionTiming, ForeverNeverEndsAndStaysExact) {
    const std::vector<std::pair<const char*, std::function<ActionPtr()>>> cases = {
        {"repeatForever", [] { return repeatForever(rotateBy(0.5f, 90)); }},
        {"repeat 4294967295", [] { return repeat(rotateBy(0.5f, 90), 4294967295u); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        Layer* layer = runLayer();
        auto node = Node::create();
        layer->addChild(node);
        node->runAction(make());
        frames(6000);  // 100 s: 200 rounds
        EXPECT_EQ(node->numberOfRunningActions(), 1);
        // 200 rounds of 90 degrees make 18000. The angle keeps growing and is not folded back into
        // 0 to 360.
        EXPECT_FLOAT_EQ(node->rotation(), 18000.0f);
        frames(15);
        // 15 more frames are half of a 30-frame round, which adds 45 degrees.
        EXPECT_FLOAT_EQ(node->rotation(), 18045.0f);
    }
}

// A call has no length, so it is finished by the time runAction returns and does not stay in the
// count of running actions. The three frames afterwards show that no step runs it a second time.
TEST_F(ActionTiming, CallRunsInsideRunActionAndOnlyOnce) {
    Layer* layer = runLayer();
    int calls = 0;
    layer->runAction(callFunc([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(layer->numberOfRunningActions(), 0);
    frames(3);
    EXPECT_EQ(calls, 1);
}

// Inputs outside 0 to 1 are held at the ends: -0.5 gives 0 and 1.5 gives 1. The inner pairs mirror
// each other, as 0.1171875 + 0.8828125 = 1.
TEST(BounceInOut, ValuesAtSamplePoints) {
    const std::vector<std::pair<double, double>> table = {
        {0.0, 0.0}, {0.25, 0.1171875}, {0.5, 0.5}, {0.75, 0.8828125},
        {1.0, 1.0}, {-0.5, 0.0},       {1.5, 1.0},
    };
    for (const auto& [t, want] : table) EXPECT_DOUBLE_EQ(bounceInOut(t), want) << "t = " << t;
    // The curve is point-symmetric around the middle and bounces below its end values.
    for (double t = 0.01; t < 1.0; t += 0.0625) {
        // A tolerance is needed because 1.0 - t is itself rounded. The 16 samples start at 0.01
        // and so miss the points of the table.
        EXPECT_NEAR(bounceInOut(1.0 - t), 1.0 - bounceInOut(t), 1e-12) << t;
        EXPECT_GE(bounceInOut(t), 0.0);
        EXPECT_LE(bounceInOut(t), 1.0);
    }
}

class ActionSequences : public EngineTest {};

// A zero-length fade at the head works as a busy mark: opacity 254 is there as soon as runAction
// returns, while the call behind the 0.2 s scale has to wait.
TEST_F(ActionSequences, ZeroLengthHeadTakesEffectInsideRunAction) {
    Layer* layer = runLayer();
    auto button = Node::create();
    layer->addChild(button);
    int calls = 0;
    button->runAction(sequence(fadeTo(0, 254), scaleTo(0.2f, 0.9f), callFunc([&] { ++calls; })));
    // Busy before any frame passes, so the next touch already sees it.
    EXPECT_EQ(button->opacity(), 254);
    EXPECT_EQ(calls, 0);
    // 11 frames are about 0.183 s, just short of the 0.2 s that the scale needs.
    frames(11);
    EXPECT_EQ(calls, 0);
    frames(1);  // 0.2 s = frame 12, and the call right behind it in the same frame
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(button->scaleX(), 0.9f);
}

// Zero-length steps run in the frame that reaches them, in their order, and stop at the next step
// that needs time. Here a and b run inside runAction; the fade and c both fall into frame 30, when
// the 0.5 s delay ends.
TEST_F(ActionSequences, ZeroLengthStepsRunAsSoonAsReachedInOrder) {
    Layer* layer = runLayer();
    auto node = Node::create();
    layer->addChild(node);
    std::vector<std::string> seen;
    // The call records the director's frame count, which starts at 0 here because the engine is
    // new and nothing has stepped yet. The short delay at the end keeps the sequence running after
    // c, so its end can be seen separately.
    node->runAction(
        sequence(callFunc([&] { seen.push_back("a"); }), callFunc([&] { seen.push_back("b"); }),
                 delayTime(0.5f), fadeTo(0, 100),
                 callFunc([&] { seen.push_back("c@" + std::to_string(director().frameCount())); }),
                 delayTime(0.1f)));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    frames(29);
    // Frame 29, one before the delay ends: the fade must not have been applied ahead of its turn.
    EXPECT_EQ(node->opacity(), 255);
    frames(1);
    EXPECT_EQ(node->opacity(), 100);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c@30"}));
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    // The last delay of 0.1 s is 6 frames, so the whole sequence ends on frame 36.
    frames(6);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionSequences, LeftoverTicksCarryIntoTheNextStep) {
    // Ten 10 ms steps at 7 ms frames: 100 ms in all end on frame 15 (14.3 frames). Without
    // carrying what each step did not use it would take 20 frames.
    Layer* layer = runLayer();
    auto node = Node::create();
    layer->addChild(node);
    std::vector<ActionPtr> steps;
    for (int i = 0; i < 10; ++i) steps.push_back(moveBy(0.01f, {1, 0}));
    node->runAction(sequence(std::move(steps)));
    // 14 frames of 7 ms are 98 ms, so the tenth step still has 2 ms to go. The next frame brings
    // the total to 105 ms and ends it.
    frames(14, 0.007);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    frames(1, 0.007);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(node->position().x, 10.0f);
}

// Rounding a round to whole frames, or adding up small float changes, would show after 10000
// rounds. Both actions last 10000 * 0.3 s = 3000 s and must end on the same frame.
TEST_F(ActionSequences, LongRepeatEndsExactlyAtAnyFrameLength) {
    struct Case {
        const char* name;
        double dt;
        // 3000 s are 180000 frames of 1/60 s. At 7 ms they are 428571.4, so the last whole frame
        // is 428572.
        long long frames;  // 3000 s of rounds, rounded up to whole frames
    };
    const std::vector<Case> cases = {{"1/60 s", kFrame, 180000}, {"7 ms", 0.007, 428572}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer* layer = runLayer();
        auto node = Node::create();
        layer->addChild(node);
        // The steps of 0.1 s and 0.2 s do not fit whole 7 ms frames, so time left over has to pass
        // both from step to step and from round to round.
        node->runAction(repeat(sequence(rotateBy(0.1f, 45), rotateBy(0.2f, 45)), 10000));
        auto mover = Node::create();
        layer->addChild(mover);
        mover->runAction(repeat(moveBy(0.3f, {0.5f, -0.25f}), 10000));
        // Stops one frame short, so the two checks around the last step fix the end to a single
        // frame.
        for (long long f = 1; f < c.frames; ++f) director().step(c.dt);
        EXPECT_EQ(node->numberOfRunningActions(), 1);
        director().step(c.dt);
        EXPECT_EQ(node->numberOfRunningActions(), 0);
        EXPECT_EQ(mover->numberOfRunningActions(), 0);
        // Compared exactly, not within float rounding: 10000 rounds of 90 degrees are 900000, and
        // the offsets give 5000 and -2500. These values fit a float without loss, so a difference
        // would mean drift.
        EXPECT_EQ(node->rotation(), 900000.0f);
        EXPECT_EQ(mover->position(), Vec2(5000.0f, -2500.0f));
    }
}

TEST_F(ActionSequences, RepeatStartsEachRoundAfreshAndCarriesLeftovers) {
    Layer* layer = runLayer();
    auto node = Node::create();
    layer->addChild(node);
    // Frames on which the call at the head of a round ran. The first entry is 0 because round one
    // begins inside runAction.
    std::vector<uint64_t> callFrames;
    // Each round: a call at its start, then 0.25 s. 3 rounds = 45 frames, calls at 0, 15, 30.
    node->runAction(
        repeat(sequence(callFunc([&] { callFrames.push_back(director().frameCount()); }),
                        moveBy(0.25f, {10, 0})),
               3));
    // A round is 15 frames, and the next one begins in the same frame in which the last one ends.
    // Frame 45 ends round three and must not add a fourth call.
    frames(45);
    EXPECT_EQ(callFrames, (std::vector<uint64_t>{0, 15, 30}));
    EXPECT_FLOAT_EQ(node->position().x, 30.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionSequences, EasedSequenceSeeksBothWaysAndCallsOnce) {
    // Bounce swings the time back and forth; the sequence has to rewind the later step and
    // complete skipped ones, and the call at the end must run once.
    Layer* layer = runLayer();
    auto node = Node::create();
    layer->addChild(node);
    int calls = 0;
    // The easing wraps the whole sequence, so it bends the time of the inner steps together and
    // not the path of each one.
    node->runAction(easeBounceInOut(
        sequence(moveBy(0.5f, {100, 0}), moveBy(0.5f, {0, 100}), callFunc([&] { ++calls; }))));
    for (int f = 1; f <= 60; ++f) {
        director().step(kFrame);
        // The fraction of the inner sequence that is done. Up to 0.5 the first move runs and y
        // stays 0; from 0.5 on x stays at 100 and y moves. At frame 15 it is 0.1171875, which
        // gives x = 23.4375.
        const double e = bounceInOut(f / 60.0);
        const float wantX = e >= 0.5 ? 100.0f : static_cast<float>(100.0 * e / 0.5);
        const float wantY = e >= 0.5 ? static_cast<float>(100.0 * (e - 0.5) / 0.5) : 0.0f;
        ASSERT_NEAR(node->position().x, wantX, 1e-3) << "frame " << f;
        ASSERT_NEAR(node->position().y, wantY, 1e-3) << "frame " << f;
    }
    EXPECT_EQ(node->position(), Vec2(100, 100));
    // The eased time comes close to its end and falls back again before frame 60, so a count of
    // one shows that the swings do not repeat the call.
    EXPECT_EQ(calls, 1);
}

class ActionControl : public EngineTest {};

TEST_F(ActionControl, StopAllAndCount) {
    Layer* layer = runLayer();
    auto node = Node::create();
    layer->addChild(node);
    // The returned pointer is the handle for stopping this one action. It is used below while the
    // move is still running.
    Action* move = node->runAction(moveBy(1.0f, {60, 0}));
    node->runAction(rotateBy(1.0f, 60));
    node->runAction(repeatForever(fadeTo(0.5f, 0)));
    EXPECT_EQ(node->numberOfRunningActions(), 3);
    frames(30);
    // Stopping leaves the node where the move had brought it, at x = 30 after 30 of 60 frames. The
    // other two actions go on.
    node->stopAction(move);
    EXPECT_EQ(node->numberOfRunningActions(), 2);
    frames(30);
    EXPECT_FLOAT_EQ(node->position().x, 30.0f);  // stopped half way
    EXPECT_FLOAT_EQ(node->rotation(), 60.0f);
    // At frame 60 the one-second rotation has ended by itself, which leaves the endless fade.
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    // The value is read at the stop rather than assumed. It has to be the same ten frames later.
    const uint8_t opacity = node->opacity();
    frames(10);
    EXPECT_EQ(node->opacity(), opacity);
}

// The stop comes from a step of one of the actions it stops, while that action is being stepped or
// even still being started. Neither the steps behind the call nor further rounds may run
// afterwards.
TEST_F(ActionControl, StopAllFromInsideACall) {
    struct Case {
        const char* name;
        bool inRunAction;  // the call is the first step, so it runs inside runAction
    };
    for (const Case c : {Case{"first step", true}, Case{"after a delay", false}}) {
        SCOPED_TRACE(c.name);
        Layer* layer = runLayer();
        auto node = Node::create();
        layer->addChild(node);
        // A second action on the same node: the stop has to end this one too, not just the
        // sequence that holds the call.
        node->runAction(rotateBy(1.0f, 90));
        std::vector<ActionPtr> steps;
        if (!c.inRunAction) steps.push_back(delayTime(0.25f));
        // Captures a bare pointer, so the action holds no reference to the node it runs on. The
        // local RefPtr keeps the node alive for the whole case.
        steps.push_back(callFunc([n = node.get()] { n->stopAllActions(); }));
        steps.push_back(moveBy(0.5f, {100, 0}));
        // Inside a repeat inside a sequence: the stop must reach through both.
        node->runAction(sequence(repeat(sequence(std::move(steps)), 3), scaleTo(0.1f, 5)));
        // Left alone, the sequence would need at least 3 * 0.5 + 0.1 = 1.6 s. A count of 0 after 1
        // s therefore means it was stopped, and x = 0 that its move did not begin.
        frames(60);
        EXPECT_EQ(node->numberOfRunningActions(), 0);
        EXPECT_FLOAT_EQ(node->position().x, 0.0f);
        EXPECT_FLOAT_EQ(node->scaleX(), 1.0f);
    }
}

// The call first stops the sequence it belongs to and then starts a move. The new action must
// survive that stop and must not receive time from the frame that started it.
TEST_F(ActionControl, RunActionFromInsideACallStartsOnTheNextFrame) {
    Layer* layer = runLayer();
    auto node = Node::create();
    layer->addChild(node);
    node->runAction(sequence(delayTime(0.5f), callFunc([n = node.get()] {
                                 n->stopAllActions();
                                 n->runAction(moveBy(0.5f, {30, 0}));
                             })));
    frames(30);
    // Frame 30, on which the call ran: the one running action is the new move, still at x = 0. It
    // takes 30 full frames of its own and ends on frame 60.
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    EXPECT_FLOAT_EQ(node->position().x, 0.0f);
    frames(29);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    frames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(node->position().x, 30.0f);
}

// Relative actions add their deltas to wherever the node is: two reversed page slides on one
// node, started any number of frames apart, end where the node began; a move-to or a
// setPosition beside a move-by keeps its own change.
TEST_F(ActionControl, RelativeActionsComposeWithWhateverElseMovesTheNode) {
    // Two changes to one node, the second gapFrames after the first, and the look they must add up
    // to once both have ended.
    struct Case {
        const char* name;
        std::function<void(Node&)> first;  // at frame 0
        int gapFrames;
        std::function<void(Node&)> second;  // gapFrames later
        Look atEnd;                         // 120 frames after the start
    };
    // Makes a starter for a one-second sideways move, so the rows below differ just in direction
    // and gap.
    auto slide = [](float dx) { return [dx](Node& n) { n.runAction(moveBy(1.0f, {dx, 0})); }; };
    const std::vector<Case> cases = {
        {"two move-bys in one frame", slide(-768), 0, slide(768), kStart},
        {"reversed after 3 frames", slide(-768), 3, slide(768), kStart},
        {"reversed after 18 frames", slide(-768), 18, slide(768), kStart},
        {"reversed after 57 frames", slide(-768), 57, slide(768), kStart},
        {"same way twice", slide(50), 30, slide(50), {110, 20, 1, 1, 0, 255}},
        // The move-to holds the node where it says while it runs; the move-by's second half
        // is added from there.
        {"move-by beside a move-to",
         [](Node& n) {
             // After 30 frames the move-to has put the node at y = 20, whatever this move added so
             // far. The remaining half then adds 50, so it ends at 70.
             n.runAction(moveBy(1.0f, {0, 100}));
         },
         0,
         [](Node& n) {
             n.runAction(moveTo(0.5f, {40, 20}));
         },
         {40, 70, 1, 1, 0, 255}},
        {"move-by after a setPosition",
         [](Node& n) {
             // Keeps adding to the position it finds: after x is set to 200 at frame 30 with y at
             // 70, the second half brings y to 120 and leaves x alone.
             n.runAction(moveBy(1.0f, {0, 100}));
         },
         30,
         [](Node& n) { n.setPosition(200, n.position().y); },
         {200, 120, 1, 1, 0, 255}},
        {"jump-by beside a move-by",
         [](Node& n) {
             // The arc of the jump must cancel out although the other move shifts y at the same
             // time: 20 + 0 - 20 = 0, and x is 10 + 30 = 40.
             n.runAction(jumpBy(1.0f, {30, 0}, 40, 2));
         },
         10,
         [](Node& n) {
             n.runAction(moveBy(0.5f, {0, -20}));
         },
         {40, 0, 1, 1, 0, 255}},
        {"two rotate-bys",
         [](Node& n) { n.runAction(rotateBy(1.0f, 90)); },
         20,
         [](Node& n) { n.runAction(rotateBy(0.5f, -30)); },
         {10, 20, 1, 1, 60, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer* layer = runLayer();
        auto node = Node::create();
        node->setPosition(kStart.x, kStart.y);
        layer->addChild(node);
        c.first(*node);
        // A gap of 0 steps nothing, so both actions start in the same frame.
        frames(c.gapFrames);
        c.second(*node);
        // 120 frames in all are enough for the latest case, which starts at frame 57 and needs 60
        // more.
        frames(120 - c.gapFrames);
        EXPECT_EQ(node->numberOfRunningActions(), 0);
        const Look got = lookOf(*node);
        // A small tolerance, because two actions add their float changes in turn and rounding need
        // not cancel completely.
        EXPECT_NEAR(got.x, c.atEnd.x, 1e-3);
        EXPECT_NEAR(got.y, c.atEnd.y, 1e-3);
        EXPECT_NEAR(got.rotation, c.atEnd.rotation, 1e-3);
    }
}

TEST_F(ActionControl, ActionsEndWhenTheNodeLeavesAndAreSafeWhenItDies) {
    Layer* layer = runLayer();
    auto node = Node::create();
    layer->addChild(node);
    int calls = 0;
    node->runAction(sequence(delayTime(0.5f), callFunc([&] { ++calls; })));
    frames(10);
    // The local RefPtr keeps the node alive. Leaving the tree drops its actions at once, and
    // adding it back does not resume them: 60 frames would be more than enough for the 0.5 s
    // delay.
    node->removeFromParent();
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    layer->addChild(node);
    frames(60);
    EXPECT_EQ(calls, 0);

    // A call that removes its own node, the last reference to it.
    Node* doomed = nullptr;
    {
        // The local reference ends with this block, so the layer is then the sole owner and
        // removal from it destroys the node.
        auto n = Node::create();
        doomed = n.get();
        layer->addChild(n);
    }
    // The node goes away in the middle of its own sequence, on frame 6. The second call has no
    // length and would follow in the same frame, so calls staying 0 shows that the sequence ended
    // with the node.
    doomed->runAction(sequence(delayTime(0.1f), callFunc([doomed] { doomed->removeFromParent(); }),
                               callFunc([&] { ++calls; })));
    frames(10);
    // The child that remains is the first node, which was added back above.
    EXPECT_EQ(layer->children().size(), 1u);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tw::testing
