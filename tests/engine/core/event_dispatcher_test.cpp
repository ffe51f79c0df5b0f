/*
 * Feeds touches and key releases straight into the director's event dispatcher and checks which
 * layers hear them and in what order. Recording layers append one line per callback to a journal
 * shared through the fixture, so comparing a single vector checks delivery, silence and order
 * together. Tests first run a scene, then add layers that register a touch listener, then send
 * input. Key input is switched on separately from touches.
 */
#include <string>
#include <vector>

#include "tests/engine/core/core_test_support.h"

namespace tw::testing {
namespace {

// A layer that records what reaches it and claims touches when told to.
class Recorder : public Layer {
public:
    Recorder(std::string name, std::vector<std::string>& journal, bool claim)
        : name_(std::move(name)), journal_(journal), claim_(claim) {}
    void listen(Director& d) {
        TouchListener l;
        // The callbacks hold a raw this, so they may run only while the recorder lives. The value
        // returned from began decides whether this layer later hears moved and ended for the same
        // touch.
        l.onTouchBegan = [this](const Touch& t) {
            journal_.push_back(name_ + " began " + std::to_string(t.id));
            return claim_;
        };
        l.onTouchMoved = [this](const Touch& t) {
            journal_.push_back(name_ + " moved " + std::to_string(t.id));
        };
        l.onTouchEnded = [this](const Touch& t) {
            journal_.push_back(name_ + " ended " + std::to_string(t.id));
        };
        d.eventDispatcher().addTouchListener(this, l);
    }
    void onKeyReleased(int code) override {
        journal_.push_back(name_ + " key " + std::to_string(code));
    }

private:
    std::string name_;
    std::vector<std::string>& journal_;
    bool claim_;
};

class Dispatch : public EngineTest {
protected:
    // Returns a plain pointer that owns nothing: once r goes out of scope, the scene's reference
    // is what keeps the layer alive. Don't use it after removeFromParent.
    Recorder* addRecorder(Scene* scene, const std::string& name, int z, bool claim) {
        auto r = makeRef<Recorder>(name, journal_, claim);
        r->init();
        scene->addChild(r, z);
        r->listen(director());
        return r.get();
    }
    std::vector<std::string> journal_;
};

TEST_F(Dispatch, FrontMostFirstNoSwallowingClaimedOnlyGetMovedAndEnded) {
    auto scene = Scene::create();
    director().runWithScene(scene);
    addRecorder(scene, "back", 0, true);
    addRecorder(scene, "top", 5, false);
    addRecorder(scene, "middle", 0, true);  // same z as back, added later: in front of it
    // One touch visits z 5 first, then the two layers at z 0. The top layer declines and the
    // middle one claims, yet the back one still hears it, so a claim does not stop delivery.
    director().eventDispatcher().touchBegan(1, {10, 10});
    director().eventDispatcher().touchMoved(1, {12, 10});
    director().eventDispatcher().touchEnded(1, {12, 10});
    director().eventDispatcher().touchMoved(1, {14, 10});  // after the end: nobody
    EXPECT_EQ(journal_, (std::vector<std::string>{"top began 1", "middle began 1", "back began 1",
                                                  "middle moved 1", "back moved 1",
                                                  "middle ended 1", "back ended 1"}));
}

TEST_F(Dispatch, EachFingerIsItsOwnTouch) {
    auto scene = Scene::create();
    director().runWithScene(scene);
    std::vector<Vec2> seen;
    auto& d = director().eventDispatcher();
    auto layer = makeRef<Layer>();
    layer->init();
    scene->addChild(layer);
    TouchListener l;
    // Claims only the first finger.
    l.onTouchBegan = [&](const Touch& t) { return t.id == 0; };
    l.onTouchMoved = [&](const Touch& t) { seen.push_back(t.location); };
    l.onTouchEnded = [&](const Touch& t) { seen.push_back(t.location); };
    d.addTouchListener(layer, l);
    d.touchBegan(0, {100, 100});
    d.touchBegan(1, {200, 200});
    // Finger 1 was declined, so this move must add nothing even though the same listener still
    // holds finger 0.
    d.touchMoved(1, {210, 200});
    // Input y counts down from the top, so 100 arrives as 1024 - 100 = 924, while x stays 110.
    d.touchMoved(0, {110, 100});
    d.touchEnded(1, {210, 200});
    d.touchEnded(0, {120, 100});
    // Only finger 0, in world coordinates (y up from the bottom of a 1024 high window).
    EXPECT_EQ(seen, (std::vector<Vec2>{{110, 924}, {120, 924}}));
}

TEST_F(Dispatch, SwitchTurnsOffTouchesAndKeys) {
    auto scene = Scene::create();
    director().runWithScene(scene);
    Recorder* r = addRecorder(scene, "layer", 0, true);
    r->setKeyboardEnabled(true);
    auto& d = director().eventDispatcher();
    d.setEnabled(false);
    d.touchBegan(1, {1, 1});
    d.touchEnded(1, {1, 1});
    d.keyReleased(kKeyBack);
    EXPECT_TRUE(journal_.empty());
    d.setEnabled(true);
    // A fresh id keeps this touch apart from touch 1, which was dropped whole while the dispatcher
    // was off.
    d.touchBegan(2, {1, 1});
    d.keyReleased(kKeyBack);
    // Off in the middle of a touch: its end is lost too.
    d.setEnabled(false);
    d.touchEnded(2, {1, 1});
    d.setEnabled(true);
    EXPECT_EQ(journal_, (std::vector<std::string>{"layer began 2", "layer key 6"}));
}

TEST_F(Dispatch, KeysReachEveryKeyEnabledLayerFrontMostFirst) {
    auto scene = Scene::create();
    director().runWithScene(scene);
    addRecorder(scene, "game", 0, true)->setKeyboardEnabled(true);
    // Its touch listener claims touches, but that gives it no keys, so it must be missing from the
    // journal although it sits between the other two.
    addRecorder(scene, "silent", 1, true);  // key input off
    Recorder* dialog = addRecorder(scene, "dialog", 2, true);
    dialog->setKeyboardEnabled(true);
    director().eventDispatcher().keyReleased(kKeyBack);
    EXPECT_EQ(journal_, (std::vector<std::string>{"dialog key 6", "game key 6"}));
}

TEST_F(Dispatch, ListenerGoesWithItsNode) {
    auto scene = Scene::create();
    director().runWithScene(scene);
    Recorder* r = addRecorder(scene, "gone", 0, true);
    EXPECT_EQ(director().eventDispatcher().listenerCount(), 1);
    r->removeFromParent();
    EXPECT_EQ(director().eventDispatcher().listenerCount(), 0);
    director().eventDispatcher().touchBegan(1, {1, 1});
    EXPECT_TRUE(journal_.empty());
    // Registered before joining the tree, then never added: dying removes it.
    {
        // This layer never enters a scene, yet its listener counts. The block's end releases the
        // only reference, and the count must fall back to 0.
        auto loose = makeRef<Recorder>("loose", journal_, true);
        loose->listen(director());
        EXPECT_EQ(director().eventDispatcher().listenerCount(), 1);
    }
    EXPECT_EQ(director().eventDispatcher().listenerCount(), 0);
}

}  // namespace
}  // namespace tw::testing
