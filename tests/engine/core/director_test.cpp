/*
 * Checks how the director turns time, input and scene requests into what runs and what is drawn.
 * The tests build scenes around layers that count themselves, so they can see both which scene
 * runs and whether the old one was freed. A request made inside a frame waits until that frame
 * ends, while one made outside a frame takes effect at once; several expected times and counts
 * depend on this. The scene log gives the order and time of the changes, and the fade tests count
 * frames from the one in which the fade began.
 */
#include <string>
#include <vector>

#include "tests/engine/core/core_test_support.h"

namespace tw::testing {
namespace {

// Counts how many of its kind are alive, to see old scenes really go.
class CountedLayer : public NamedLayer {
public:
    explicit CountedLayer(std::string name) : NamedLayer(std::move(name)) { ++alive; }
    ~CountedLayer() override { --alive; }
    // Shared by the whole test program and not reset between tests, so a layer that outlives its
    // engine would upset the counts of a later test.
    static inline int alive = 0;
    // Written by a handler after it has asked for a new scene, to prove that the layer is still
    // there.
    int touches = 0;
};

class Director_ : public EngineTest {
public:
    // The pointer handed out holds no reference: it is valid as long as something keeps the scene.
    // Tests that look at a scene after it was replaced need a RefPtr of their own.
    RefPtr<Scene> countedScene(const std::string& name, CountedLayer** out = nullptr) {
        auto scene = Scene::create();
        auto layer = makeRef<CountedLayer>(name);
        layer->init();
        scene->addChild(layer);
        if (out) *out = layer.get();
        return scene;
    }
    // Formatted lines hold the time in seconds with three decimals and the name, as in "0.017
    // scene A" for a change at the end of frame 1.
    std::vector<std::string> sceneLog() {
        std::vector<std::string> lines;
        for (const LogRecord& r : log().recordsOf("scene"))
            lines.push_back(EventLog::formatLine(r));
        return lines;
    }
};

TEST_F(Director_, ConvertsWindowPixelsWithExactFit) {
    EngineSetup setup;
    setup.frameSize = {390, 844};
    // The window size is fixed when the engine is made, so the engine from SetUp has to be
    // replaced.
    makeEngine(std::move(setup));
    // Before a design resolution the world is the window.
    EXPECT_EQ(director().winSize(), Size(390, 844));
    // Window y runs down and world y runs up, so the top left pixel is at the full height.
    EXPECT_EQ(director().convertToGL({0, 0}), Vec2(0, 844));
    director().setDesignResolution({768, 1024}, ResolutionPolicy::ExactFit);
    EXPECT_EQ(director().winSize(), Size(768, 1024));
    const std::vector<std::pair<Vec2, Vec2>> table = {
        {{0, 0}, {0, 1024}},
        {{390, 844}, {768, 0}},
        {{195, 422}, {384, 512}},
        {{39, 84.4f}, {76.8f, 921.6f}},
    };
    for (const auto& [view, world] : table) {
        // The two axes scale separately and y is then flipped: 39 of 390 gives 76.8 of 768, and
        // 84.4 of 844 gives 102.4, which is 1024 - 102.4 = 921.6 from the bottom.
        const Vec2 gl = director().convertToGL(view);
        EXPECT_NEAR(gl.x, world.x, 1e-3);
        EXPECT_NEAR(gl.y, world.y, 1e-3);
        // The way back must undo both the scaling and the flip.
        const Vec2 back = director().convertToView(gl);
        EXPECT_NEAR(back.x, view.x, 1e-3);
        EXPECT_NEAR(back.y, view.y, 1e-3);
    }
}

TEST_F(Director_, TimeIsWholeFramesOfTicks) {
    runLayer();
    frames(120);
    // A frame of 1/60 s is 1000 ticks. Whole ticks add up without rounding, which is why the time
    // below can be compared with 2.0 exactly.
    EXPECT_EQ(director().timeTicks(), 120000);
    EXPECT_EQ(director().time(), 2.0);
    EXPECT_EQ(director().frameCount(), 120u);
    // While stopped, calls to step do not count as frames.
    director().stopAnimation();
    frames(5);
    EXPECT_EQ(director().frameCount(), 120u);
}

TEST_F(Director_, SceneReplacesItselfFromItsOwnCallbacks) {
    // The handler keeps using its layer after asking for the new scene; under the address
    // sanitizer any use of a freed layer fails the test.
    struct Case {
        const char* name;
        // Installs the handler that will replace the scene; trigger then makes it fire. They are
        // separate so that the count of living layers can be checked in between.
        std::function<void(Director_&, CountedLayer*)> arm;
        std::function<void(Director_&)> trigger;
    };
    auto replace = [](Director_& t, CountedLayer* layer) {
        t.director().replaceScene(t.countedScene("Next"));
        layer->touches += 1;  // still alive here
        layer->setOpacity(7);
    };
    const std::vector<Case> cases = {
        {"touch handler",
         [replace](Director_& t, CountedLayer* layer) {
             // A touch arrives outside a frame, so the new scene has to be in place when
             // touchBegan returns, yet the layer must last until the handler itself has returned.
             TouchListener l;
             l.onTouchBegan = [&t, layer, replace](const Touch&) {
                 replace(t, layer);
                 return true;
             };
             t.director().eventDispatcher().addTouchListener(layer, l);
         },
         [](Director_& t) {
             t.director().eventDispatcher().touchBegan(1, {5, 5});
         }},
        {"action call",
         [replace](Director_& t, CountedLayer* layer) {
             // The move behind the call still waits when the scene goes, so stepping must not
             // carry on with the freed layer.
             layer->runAction(sequence(delayTime(0.1f),
                                       callFunc([&t, layer, replace] { replace(t, layer); }),
                                       moveBy(1.0f, {5, 5})));
         },
         [](Director_& t) { t.frames(6); }},
        {"scheduled call",
         [replace](Director_& t, CountedLayer* layer) {
             // Due after 0.1 s, which is the sixth of the frames run by the trigger.
             layer->scheduleOnce([&t, layer, replace] { replace(t, layer); }, 0.1f);
         },
         [](Director_& t) { t.frames(6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine also lets go of the previous case's scene, so the count starts from zero.
        makeEngine(EngineSetup{});
        CountedLayer* first = nullptr;
        director().runWithScene(countedScene("First", &first));
        c.arm(*this, first);
        EXPECT_EQ(CountedLayer::alive, 1);
        c.trigger(*this);
        ASSERT_NE(director().runningScene(), nullptr);
        EXPECT_EQ(director().runningScene()->children().front()->className(), "Next");
        EXPECT_EQ(CountedLayer::alive, 1);  // the first scene is gone
        // Two more frames, to bring out anything of the old scene that is still being stepped.
        frames(2);
    }
}

// A scene that has asked to be replaced is leaving: later requests of the same frame lose to
// the first, whichever kind they are.
TEST_F(Director_, FirstReplacementOfAFrameWins) {
    CountedLayer* first = nullptr;
    director().runWithScene(countedScene("First", &first));
    // With no delay it runs in the first frame, so the three requests are made inside one step and
    // nothing changes until it ends.
    first->scheduleOnce(
        [this] {
            director().replaceScene(countedScene("A"));
            // The request is recorded at once even though the scene is still running. A handler
            // can use this to see that its scene is already leaving.
            EXPECT_TRUE(director().hasPendingScene());
            EXPECT_TRUE(director().isLeaving(director().runningScene()));
            director().replaceSceneWithFade(1.0f, countedScene("B"));
            director().replaceScene(countedScene("C"));
        },
        0.0f);
    frames(1);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_FALSE(director().hasPendingScene());
    // The fade asked for second leaves no trace, and the change is logged at the end of frame 1,
    // 1/60 s, shown as 0.017.
    EXPECT_EQ(sceneLog(), (std::vector<std::string>{"0.000 scene First", "0.017 scene A"}));
    // Just the layer of A remains: First was replaced, and the scenes made for the two losing
    // requests were freed.
    EXPECT_EQ(CountedLayer::alive, 1);
}

// While a scene fades out, what it still runs (a level's delayed end) can neither send the
// child elsewhere nor switch off the input of the scene fading in; the incoming scene may.
TEST_F(Director_, TheOutgoingSceneOfAFadeCannotReplaceOrSwitchInput) {
    CountedLayer* first = nullptr;
    director().runWithScene(countedScene("First", &first));
    CountedLayer* second = nullptr;
    auto next = countedScene("Second", &second);
    bool leavingSeen = false;
    // Due on frame 30, the middle of the 60-frame fade. Both things it tries must have no effect,
    // because its scene is already leaving.
    first->scheduleOnce(
        [&] {
            leavingSeen = director().isLeaving(first);
            director().eventDispatcher().setEnabled(false);
            director().replaceSceneWithFade(1.0f, countedScene("Elsewhere"));
        },
        0.5f);
    // Called outside a frame, so the fade begins now and the log shows time 0.000 for the second
    // scene.
    director().replaceSceneWithFade(1.0f, next);
    EXPECT_TRUE(director().isLeaving(first));
    EXPECT_FALSE(director().isLeaving(second));
    // Past frame 30, so the outgoing scene has made its attempt, but the fade is still under way.
    // The flag proves that the attempt really happened.
    frames(45);
    EXPECT_TRUE(leavingSeen);
    EXPECT_TRUE(director().eventDispatcher().isEnabled());
    EXPECT_EQ(director().runningScene(), next.get());
    frames(30);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(sceneLog(), (std::vector<std::string>{"0.000 scene First", "0.000 scene Second"}));

    // The scene that arrived replaces itself as usual.
    second->scheduleOnce([this] { director().replaceScene(countedScene("Third")); }, 0.0f);
    frames(1);
    // 45 + 30 + 1 = 76 frames are 1.267 s.
    EXPECT_EQ(sceneLog().back(), "1.267 scene Third");
}

// A touch or key whose handler replaced the scene goes no further: a layer underneath (a
// finished level under the level-complete layer) never sees it.
TEST_F(Director_, ATouchThatReplacedTheSceneGoesNoFurther) {
    CountedLayer* back = nullptr;
    director().runWithScene(countedScene("Game", &back));
    auto front = makeRef<CountedLayer>("Dialog");
    front->init();
    // A child with a high order, so the dialog is in front of the layer it belongs to and gets the
    // touch first.
    back->addChild(front, 1000);
    int backBegan = 0, backEnded = 0, frontEnded = 0;
    TouchListener frontListener;
    frontListener.onTouchBegan = [this](const Touch& t) {
        if (t.id == 1) director().replaceScene(countedScene("Next"));
        // Returning true takes the touch for this listener without keeping it from the one behind,
        // so both receive touch 0.
        return true;
    };
    frontListener.onTouchEnded = [&](const Touch&) {
        ++frontEnded;
        director().replaceScene(countedScene("Next"));
    };
    TouchListener backListener;
    backListener.onTouchBegan = [&](const Touch&) {
        ++backBegan;
        return true;
    };
    backListener.onTouchEnded = [&](const Touch&) { ++backEnded; };
    auto& d = director().eventDispatcher();
    d.addTouchListener(front.get(), frontListener);
    d.addTouchListener(back, backListener);

    d.touchBegan(0, {1, 1});  // both take it
    EXPECT_EQ(backBegan, 1);
    d.touchEnded(0, {1, 1});  // the dialog leaves on release
    EXPECT_EQ(frontEnded, 1);
    // The layer behind had taken this touch too and would normally get its release. It does not,
    // because the dialog's handler has replaced the scene by then.
    EXPECT_EQ(backEnded, 0);
    EXPECT_EQ(sceneLog().back(), "0.000 scene Next");
}

TEST_F(Director_, FadeBlocksInputForExactlyItsLength) {
    CountedLayer* first = nullptr;
    director().runWithScene(countedScene("First", &first));
    // An own reference, so the outgoing scene can still be asked whether it runs after the
    // director has let it go.
    auto firstScene = RefPtr<Scene>(director().runningScene());
    int outgoingSteps = 0;
    // One round per frame: the call has no length and the last delay is one frame long, so the
    // counter rises while the scene is still being stepped.
    first->runAction(repeatForever(
        sequence(delayTime(0), callFunc([&] { ++outgoingSteps; }), delayTime(1.0f / 60))));
    CountedLayer* second = nullptr;
    auto next = countedScene("Second", &second);
    int began = 0;
    TouchListener l;
    l.onTouchBegan = [&](const Touch&) {
        ++began;
        return true;
    };
    director().eventDispatcher().addTouchListener(second, l);
    int keys = 0;
    struct KeyLayer : Layer {
        int* keys;
        void onKeyReleased(int) override { ++*keys; }
    };
    auto keyLayer = makeRef<KeyLayer>();
    keyLayer->keys = &keys;
    keyLayer->init();
    keyLayer->setKeyboardEnabled(true);
    next->addChild(keyLayer);

    // Due on frame 10. The fade begins at the end of that frame and its 60 frames end with frame
    // 70.
    first->scheduleOnce([&] { director().replaceSceneWithFade(1.0f, next); }, 10.0f / 60.0f);
    frames(10);
    // At the end of frame 10 the incoming scene runs and the fade starts.
    EXPECT_EQ(director().runningScene(), next.get());
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(sceneLog().back(), "0.167 scene Second");
    auto& d = director().eventDispatcher();
    // Frames 11 to 69 are the 59 steps inside the fade. The frame number serves as touch id, so
    // each pair is a new touch.
    for (int f = 11; f <= 69; ++f) {
        director().step(kFrame);
        d.touchBegan(f, {1, 1});
        d.touchEnded(f, {1, 1});
        d.keyReleased(kKeyBack);
    }
    EXPECT_EQ(began, 0);
    EXPECT_EQ(keys, 0);
    EXPECT_TRUE(firstScene->isRunning());
    EXPECT_GE(outgoingSteps, 59);  // the outgoing scene kept stepping
    director().step(kFrame);       // frame 70: one second after the fade began
    EXPECT_FALSE(director().isInTransition());
    EXPECT_FALSE(firstScene->isRunning());
    // The same touch and key as before now get through, which shows that the fade was what held
    // them back and not a missing listener.
    d.touchBegan(70, {1, 1});
    d.keyReleased(kKeyBack);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(keys, 1);
}

TEST_F(Director_, FadeDrawsOutgoingThenIncomingUnderABlackOverlay) {
    auto a = Scene::create();
    a->addChild(makeRef<MarkerNode>(1.0f));
    auto b = Scene::create();
    b->addChild(makeRef<MarkerNode>(2.0f));
    director().runWithScene(a);
    director().replaceSceneWithFade(1.0f, b);  // outside a frame: starts at once
    struct Probe {
        // Frames since the fade began. The marker tells by its width which scene is drawn: 1 for
        // the outgoing one, 2 for the incoming one.
        int frame;
        float marker;
        float overlay;
    };
    // The overlay darkens over 30 frames and clears over the next 30: frame 15 gives 15 / 30 = 0.5
    // and frame 59 gives 1 / 30. The scenes change places at frame 30, when the black is complete
    // and hides it.
    const std::vector<Probe> probes = {{0, 1, 0.0f},  {15, 1, 0.5f}, {29, 1, 29 / 30.0f},
                                       {30, 2, 1.0f}, {45, 2, 0.5f}, {59, 2, 1 / 30.0f}};
    int at = 0;
    for (const Probe& p : probes) {
        // The probes are in rising order, so it is enough to step the difference to the last one.
        frames(p.frame - at);
        at = p.frame;
        RenderList list;
        director().render(list);
        // Just one scene is drawn at a time: its marker first, then the overlay on top.
        ASSERT_EQ(list.quads().size(), 2u) << "frame " << p.frame;
        EXPECT_EQ(list.quads()[0].width, p.marker) << "frame " << p.frame;
        const DrawQuad& overlay = list.quads()[1];
        EXPECT_EQ(overlay.image, nullptr);
        EXPECT_NEAR(overlay.color.a, p.overlay, 1e-5) << "frame " << p.frame;
        EXPECT_EQ(overlay.color.r, 0.0f);
    }
    frames(1);
    RenderList list;
    director().render(list);
    // Frame 60 ends the fade, and the overlay is no longer drawn at all, not even as a clear quad.
    ASSERT_EQ(list.quads().size(), 1u);
    EXPECT_EQ(list.quads()[0].width, 2.0f);
}

TEST_F(Director_, RenderMapsDesignUnitsToWindowPixels) {
    EngineSetup setup;
    setup.frameSize = {384, 512};
    makeEngine(std::move(setup));
    // The design is twice the window on both axes, so lengths halve on the way to pixels.
    director().setDesignResolution({768, 1024}, ResolutionPolicy::ExactFit);
    Layer* layer = runLayer();
    auto marker = makeRef<MarkerNode>(10.0f);
    marker->setPosition(100, 200);
    layer->addChild(marker);
    RenderList list;
    director().render(list);
    ASSERT_EQ(list.quads().size(), 1u);
    // Local (0, 0) is the design point (100, 200): window (50, 512 - 100).
    const Vec2 origin = list.quads()[0].transform.apply({0, 0});
    EXPECT_FLOAT_EQ(origin.x, 50);
    EXPECT_FLOAT_EQ(origin.y, 412);
    const Vec2 up = list.quads()[0].transform.apply({0, 10});
    // 10 units up become 5 pixels, and 412 - 5 = 407.
    EXPECT_FLOAT_EQ(up.y, 407);  // y up in the node is y down in the window
}

TEST_F(Director_, LaunchAndLifecycleReachTheApplication) {
    // Records the order of the callbacks. It starts and stops the animation itself, so the frame
    // count below also shows that the two calls reached it in time.
    struct App : Application {
        std::vector<std::string> calls;
        void initGLContextAttrs() override { calls.push_back("attrs"); }
        bool applicationDidFinishLaunching() override {
            calls.push_back("launched");
            engine().director().runWithScene(Scene::create());
            return true;
        }
        void applicationDidEnterBackground() override {
            calls.push_back("background");
            engine().director().stopAnimation();
        }
        void applicationWillEnterForeground() override {
            calls.push_back("foreground");
            engine().director().startAnimation();
        }
    } app;
    EXPECT_TRUE(engine_->launch(app));
    EXPECT_EQ(engine_->application(), &app);
    EXPECT_NE(director().runningScene(), nullptr);
    // A scene without a layer is logged under its own name, where the other tests see the name of
    // the layer.
    EXPECT_EQ(sceneLog(), (std::vector<std::string>{"0.000 scene Scene"}));
    engine_->enterBackground();
    frames(3);
    engine_->enterForeground();
    frames(3);
    // The three steps in the background are not counted; the three after the return are.
    EXPECT_EQ(director().frameCount(), 3u);
    EXPECT_EQ(app.calls,
              (std::vector<std::string>{"attrs", "launched", "background", "foreground"}));
}

}  // namespace
}  // namespace tw::testing
