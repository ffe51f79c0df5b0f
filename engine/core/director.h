// The director runs one scene at a time, replaces it at once or through a fade, steps the frame
// (scheduled calls, actions, particles) and converts window pixels to world coordinates.
//
// Replacing the running scene is always deferred to the end of the current frame step, so a
// scene may replace itself from inside its own touch handler, action or scheduled call.
// A scene that has started to leave (its replacement is asked for, or it is fading out) cannot
// ask for another: the replacement under way wins, so a level's delayed end never overrides
// the child's Back.
//
// Design resolution with exact fit: the canvas of W x H design units is stretched over the
// whole window in both directions independently; afterwards winSize() reports the design size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/focus_manager.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/core/render.h"

namespace tw {

class Scene;
class Engine;
class Node;

enum class ResolutionPolicy { ExactFit };

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class Director {
public:
    explicit Director(Engine& engine);
    ~Director();

    // --- scenes ---
    void runWithScene(RefPtr<Scene> scene);
    void replaceScene(RefPtr<Scene> scene);
    // Old scene fades out to black in seconds/2, the new one fades in over seconds/2; no input
    // is dispatched while it runs.
    void replaceSceneWithFade(float seconds, RefPtr<Scene> scene);
    // The scene being shown; during a fade, the incoming one.
    Scene* runningScene() const;
    bool isInTransition() const;
    // Whether a replacement was asked for and waits for the end of the frame step or delivery.
    bool hasPendingScene() const { return hasPending_; }
    // Whether the scene holding `node` has started to leave: its replacement is pending or it
    // is the outgoing scene of a fade.
    bool isLeaving(const Node* node) const;
    // True while the outgoing scene of a fade is stepped (its actions and scheduled calls).
    bool isSteppingOutgoing() const { return steppingOutgoing_; }

    // --- window ---
    bool hasWindow() const { return hasWindow_; }
    void createWindow(const std::string& title);
    const std::string& windowTitle() const { return title_; }
    // The question a host's own exit prompt asks, in the game's language; empty until the game
    // sets it (a prompt then asks in English).
    void setExitQuestion(const std::string& question) { exitQuestion_ = question; }
    const std::string& exitQuestion() const { return exitQuestion_; }
    // Window size in pixels (set by the backend).
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    void setDesignResolution(Size design, ResolutionPolicy policy);
    Size designSize() const { return designSize_; }
    // The size screens lay out in: the design size once it is set, else the frame size.
    Size winSize() const;
    Vec2 convertToGL(Vec2 viewPoint) const;     // window pixels (top left) -> world
    Vec2 convertToView(Vec2 worldPoint) const;  // world -> window pixels (top left)
    void setGLContextAttrs(const GLContextAttrs& a) { glAttrs_ = a; }
    const GLContextAttrs& glContextAttrs() const { return glAttrs_; }

    // --- frame loop ---
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    // Going to the background stops the frame loop; step() then does nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // One frame: scheduled calls, actions and particles of the running scene(s), the fade, then
    // the pending scene change. Does nothing while the animation is stopped.
    void step(double dtSeconds);
    // Virtual time: the sum of all frames stepped, in seconds.
    double time() const;
    Ticks timeTicks() const { return timeTicks_; }
    uint64_t frameCount() const { return frames_; }
    // How many ticks may pass before a step changes anything (a scheduled call, a duck's end, a
    // put-off save, content that counts time): 0 while an action, particle, fade or scene
    // change runs; kForeverTicks when nothing at all is due. A host may sleep that long, less a
    // frame, and then step through the time it slept without anything coming late.
    Ticks ticksUntilChange() const;
    // True while step() runs (things made now start counting on the next frame).
    bool isStepping() const { return stepping_; }

    // Builds the frame's draw list (running scene(s) and the fade overlay).
    void render(RenderList& out) const;

    EventDispatcher& eventDispatcher() { return *dispatcher_; }
    // Keys, controllers and switches: the focus ring over the running scene.
    FocusManager& focus() { return *focus_; }
    Engine& engine() { return engine_; }

    // World (design units, y up) to window pixels (origin top left, y down).
    Affine worldToWindowTransform() const;

private:
    friend class EventDispatcher;
    struct Transition;
    void applyPendingScene();
    // Scene changes requested while this is above zero (a frame step, a touch or key being
    // delivered) wait until it drops back to zero.
    void beginDeferring() { ++deferDepth_; }
    void endDeferring();
    int deferDepth_ = 0;
    bool stepping_ = false;
    // True while the outgoing scene of a fade is stepped: what it asks for is refused.
    bool steppingOutgoing_ = false;
    std::vector<RefPtr<Node>> stepNodes_;
    Engine& engine_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::unique_ptr<FocusManager> focus_;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    float pendingFade_ = 0.0f;
    bool hasPending_ = false;
    std::unique_ptr<Transition> transition_;
    bool hasWindow_ = false;
    std::string title_;
    std::string exitQuestion_;
    Size frameSize_{768, 1024};
    Size designSize_;
    bool designSet_ = false;
    GLContextAttrs glAttrs_;
    double interval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool animating_ = true;
    Ticks timeTicks_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace tw
