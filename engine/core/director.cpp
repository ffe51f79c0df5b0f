// Scene changes are queued while anything of the running scene is executing (a frame step, a
// touch or key being delivered) and applied when it has finished, so a scene can replace
// itself from inside its own callbacks; the old scene leaves the tree only then.
#include "engine/core/director.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace tw {

struct Director::Transition {
    RefPtr<Scene> outgoing;
    Ticks duration = 0;
    Ticks elapsed = 0;
};

namespace {

// The name the event log gives a scene: its first layer's screen class.
std::string sceneName(const Scene& scene) {
    for (const RefPtr<Node>& child : scene.children()) {
        if (dynamic_cast<const Layer*>(child.get())) {
            std::string name = child->className();
            return name.empty() ? child->kind() : name;
        }
    }
    return "Scene";
}

void collectTree(Node* node, std::vector<RefPtr<Node>>& out) {
    out.emplace_back(node);
    for (const RefPtr<Node>& child : node->children()) collectTree(child.get(), out);
}

void visit(const Node& node, const Affine& parentToWindow, RenderList& out) {
    if (!node.isVisible()) return;
    const Affine toWindow = parentToWindow * node.nodeToParentTransform();
    const std::vector<Node*> children = node.sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) {
        visit(*children[i], toWindow, out);
    }
    node.drawContent(out, toWindow);
    for (; i < children.size(); ++i) visit(*children[i], toWindow, out);
}

}  // namespace

Director::Director(Engine& engine)
    : engine_(engine),
      dispatcher_(std::make_unique<EventDispatcher>(*this)),
      focus_(std::make_unique<FocusManager>(*this)) {}

Director::~Director() {
    // The scenes go first, while the dispatcher they may still talk to exists.
    transition_.reset();
    pending_ = nullptr;
    running_ = nullptr;
    focus_.reset();
}

// --- scenes ---

void Director::runWithScene(RefPtr<Scene> scene) { replaceScene(std::move(scene)); }

void Director::replaceScene(RefPtr<Scene> scene) { replaceSceneWithFade(0.0f, std::move(scene)); }

void Director::replaceSceneWithFade(float seconds, RefPtr<Scene> scene) {
    if (!scene) return;
    // The first request wins: once a screen has started to leave, nothing it still runs (a
    // delayed end of level, a second listener of the same touch) may send the child elsewhere.
    if (hasPending_ || steppingOutgoing_) return;
    pending_ = std::move(scene);
    pendingFade_ = seconds > 0.0f ? seconds : 0.0f;
    hasPending_ = true;
    if (deferDepth_ == 0) applyPendingScene();
}

Scene* Director::runningScene() const { return running_.get(); }

bool Director::isInTransition() const { return transition_ != nullptr; }

bool Director::isLeaving(const Node* node) const {
    if (!node) return false;
    const Node* root = node;
    while (root->parent()) root = root->parent();
    if (transition_ && root == transition_->outgoing.get()) return true;
    return hasPending_ && root == running_.get();
}

void Director::endDeferring() {
    if (deferDepth_ > 0) --deferDepth_;
    if (deferDepth_ == 0) applyPendingScene();
}

void Director::applyPendingScene() {
    // A scene whose onEnter asks for yet another scene is followed, but never in an endless
    // chain.
    constexpr int kMaxChainedChanges = 16;
    ++deferDepth_;
    for (int round = 0; hasPending_ && round < kMaxChainedChanges; ++round) {
        hasPending_ = false;
        RefPtr<Scene> incoming = std::move(pending_);
        pending_ = nullptr;
        const Ticks fade = secondsToTicks(pendingFade_);
        if (!incoming || incoming == running_) continue;
        // A new change cuts a running fade short: its outgoing scene leaves now.
        if (transition_) {
            RefPtr<Scene> gone = std::move(transition_->outgoing);
            transition_.reset();
            if (gone && gone != incoming) gone->setRunningRecursive(false);
        }
        RefPtr<Scene> old = running_;
        running_ = incoming;
        if (fade > 0 && old) {
            transition_ = std::make_unique<Transition>();
            transition_->outgoing = old;
            transition_->duration = fade;
        } else if (old) {
            old->setRunningRecursive(false);
        }
        engine_.log().event("scene", sceneName(*incoming));
        incoming->setRunningRecursive(true);
    }
    hasPending_ = false;
    pending_ = nullptr;
    --deferDepth_;
}

// --- window ---

void Director::createWindow(const std::string& title) {
    hasWindow_ = true;
    title_ = title;
}

void Director::setFrameSize(Size pixels) {
    if (pixels.width > 0 && pixels.height > 0) frameSize_ = pixels;
}

void Director::setDesignResolution(Size design, ResolutionPolicy) {
    if (!(design.width > 0 && design.height > 0)) return;
    designSize_ = design;
    designSet_ = true;
}

Size Director::winSize() const { return designSet_ ? designSize_ : frameSize_; }

Affine Director::worldToWindowTransform() const {
    const Size world = winSize();
    const float sx = frameSize_.width / world.width;
    const float sy = frameSize_.height / world.height;
    return {sx, 0, 0, -sy, 0, frameSize_.height};
}

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    const Size world = winSize();
    return {viewPoint.x * world.width / frameSize_.width,
            world.height - viewPoint.y * world.height / frameSize_.height};
}

Vec2 Director::convertToView(Vec2 worldPoint) const {
    return worldToWindowTransform().apply(worldPoint);
}

// --- frame loop ---

void Director::step(double dtSeconds) {
    if (!animating_ || stepping_) return;
    const Ticks dt = secondsToTicks(dtSeconds);
    stepping_ = true;
    ++frames_;
    timeTicks_ += dt;
    // First, so a voice clip started in this frame is timed from this frame's clock, and a duck
    // whose clip is over ends on the frame that passes its end.
    engine_.audio().tick(time());
    engine_.store().retryPutOffSave(time());
    beginDeferring();

    // Nodes made during this frame are not in the snapshot and start counting on the next.
    stepNodes_.clear();
    if (transition_ && transition_->outgoing) {
        collectTree(transition_->outgoing.get(), stepNodes_);
        steppingOutgoing_ = true;
        for (const RefPtr<Node>& node : stepNodes_) {
            if (node->isRunning()) node->stepFrame(dt);
        }
        steppingOutgoing_ = false;
        stepNodes_.clear();
    }
    if (running_) collectTree(running_.get(), stepNodes_);
    for (const RefPtr<Node>& node : stepNodes_) {
        if (node->isRunning()) node->stepFrame(dt);
    }
    stepNodes_.clear();
    focus_->step(static_cast<double>(dt) / static_cast<double>(kTicksPerSecond));

    if (transition_) {
        transition_->elapsed += dt;
        if (transition_->elapsed >= transition_->duration) {
            RefPtr<Scene> gone = std::move(transition_->outgoing);
            transition_.reset();
            if (gone) gone->setRunningRecursive(false);
        }
    }

    stepping_ = false;
    endDeferring();
}

Ticks Director::ticksUntilChange() const {
    if (!animating_ || transition_ || hasPending_ || !running_) return running_ ? 0 : kForeverTicks;
    if (focus_->ticksUntilChange() == 0) return 0;
    Ticks soonest = kForeverTicks;
    const auto untilSeconds = [this](double at) {
        const double left = at - time();
        if (!(left < 1.0e9)) return kForeverTicks;
        return left > 0.0 ? secondsToTicks(left) : Ticks{0};
    };
    if (engine_.audio().ducked()) soonest = untilSeconds(engine_.audio().duckEndsAt());
    soonest = std::min(soonest, untilSeconds(engine_.store().putOffRetryAt()));
    std::vector<const Node*> open{running_.get()};
    while (!open.empty() && soonest > 0) {
        const Node* node = open.back();
        open.pop_back();
        soonest = std::min(soonest, node->ticksUntilChange());
        for (const RefPtr<Node>& child : node->children()) open.push_back(child.get());
    }
    return soonest;
}

double Director::time() const {
    return static_cast<double>(timeTicks_) / static_cast<double>(kTicksPerSecond);
}

void Director::render(RenderList& out) const {
    const Affine toWindow = worldToWindowTransform();
    const Scene* shown = running_.get();
    float overlay = 0.0f;
    if (transition_) {
        // Out to black over the first half, in from black over the second.
        const double half = static_cast<double>(transition_->duration) / 2.0;
        const double e = static_cast<double>(transition_->elapsed);
        if (e < half) {
            shown = transition_->outgoing.get();
            overlay = static_cast<float>(e / half);
        } else {
            overlay = static_cast<float>(1.0 - (e - half) / half);
        }
        overlay = std::clamp(overlay, 0.0f, 1.0f);
    }
    if (shown) visit(*shown, toWindow, out);
    focus_->render(out, toWindow);
    if (transition_) {
        DrawQuad quad;
        quad.transform = toWindow;
        quad.width = winSize().width;
        quad.height = winSize().height;
        quad.color = Color4F{0, 0, 0, overlay};
        out.add(quad);
    }
}

}  // namespace tw
