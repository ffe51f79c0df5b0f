/*
 * Links nodes into a tree, works out their transforms and moves each node's timers, actions and
 * content through time. Joining or leaving the running tree goes through setRunningRecursive,
 * which calls onEnter or onExit and, on leaving, ends the node's actions, timers and listeners.
 * Callbacks may change the very lists being walked, so stopping only marks an entry, and the depth
 * counters hold back erasing until the outermost walk is over. stepFrame advances one node and
 * does not visit its children, so the caller has to step each of them.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/engine.h"
#include "engine/core/event_dispatcher.h"

namespace tw {

namespace {

// Arrival numbers only need to grow; their absolute values never reach any output.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

uint64_t frameNow() { return hasEngine() ? engine().director().frameCount() : 0; }

// Something made during frame f first counts on frame f + 1, whether its node comes before or
// after the one that made it in the frame's order.
bool madeThisFrame(uint64_t startFrame) {
    // Without an engine there are no frames to compare, so nodes stepped by hand count their new
    // timers and actions at once.
    if (!hasEngine()) return false;
    const Director& d = engine().director();
    // A timer made while frameCount is 7 stores 7 and is skipped for the rest of that step; once
    // the count reaches 8 the test fails and it starts to count.
    return d.isStepping() && startFrame >= d.frameCount();
}

// Keeps a reference-counted node alive while its own callbacks run (a call may remove it from
// its parent); a node nobody holds by reference is left alone.
class KeepAlive {
public:
    // The count is read once, here, so the destructor releases exactly when this constructor
    // retained, even if the count changes in between.
    explicit KeepAlive(Node* n) : node_(n->referenceCount() > 0 ? n : nullptr) {
        if (node_) node_->retain();
    }
    ~KeepAlive() {
        if (node_) node_->release();
    }
    // A copy would release a second time for a single retain.
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Node* node_;
};

}  // namespace

RefPtr<Node> Node::create() { return makeRef<Node>(); }

Node::Node() : orderOfArrival_(nextArrival()) {}

Node::~Node() {
    // Children held by another reference survive this node, so their back pointer is cleared
    // before it dangles.
    for (RefPtr<Node>& child : children_) child->parent_ = nullptr;
    // A listener must not outlive its node, even one that never joined the running tree.
    if (hasEngine()) engine().director().eventDispatcher().removeListenersFor(this);
}

// --- hierarchy ---

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A child that already has a parent is refused, not moved: it must be removed from the old
    // parent first.
    if (!child || child == this || child->parent_) return;
    for (Node* up = parent_; up; up = up->parent_) {
        if (up == child) return;  // would make a cycle
    }
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    // A fresh number places a child that was removed and added again behind its siblings of equal
    // z-order.
    child->orderOfArrival_ = nextArrival();
    children_.emplace_back(child);
    // Comes last, when parent, z-order and list entry are all in place, so that onEnter sees a
    // complete link and may even remove the child again.
    if (running_) child->setRunningRecursive(true);
}

void Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return;
    // Erasing the list entry could drop the last reference while child is still in use here.
    RefPtr<Node> keep(child);
    // The exit runs while the child is still linked, so its onExit can still reach the parent.
    if (child->running_) child->setRunningRecursive(false);
    // onExit may have moved the child meanwhile.
    if (child->parent_ != this) return;
    child->parent_ = nullptr;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) children_.erase(it);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    // The copy holds references, so a child that another child's onExit removed stays valid here,
    // and removeChild then ignores it because its parent has changed.
    const std::vector<RefPtr<Node>> snapshot = children_;
    for (const RefPtr<Node>& child : snapshot) removeChild(child.get());
}

std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const RefPtr<Node>& c : children_) out.push_back(c.get());
    // std::sort does not keep the order of equals, so the unique arrival numbers are what makes
    // ties come out in the order of adding.
    std::sort(out.begin(), out.end(), [](const Node* l, const Node* r) {
        if (l->localZOrder_ != r->localZOrder_) return l->localZOrder_ < r->localZOrder_;
        return l->orderOfArrival_ < r->orderOfArrival_;
    });
    return out;
}

Node* Node::childByTag(int tag) const {
    // Looks at direct children only, and the first one added wins when tags repeat.
    for (const RefPtr<Node>& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) { localZOrder_ = z; }

// --- transform ---

Affine Node::nodeToParentTransform() const {
    const Vec2 anchorPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Vec2 pos = position_;
    // Cancels the anchor shift below when the node is unscaled and unrotated: position 10 with an
    // anchor offset of 50 gives 10 + 50 - 50 = 10, the corner itself.
    if (ignoreAnchorForPosition_) pos = pos + anchorPoints;
    Affine m = Affine::rotationClockwise(rotation_) * Affine::scaling(scaleX_, scaleY_);
    // Chosen so that the anchor lands on pos. For a width of 100, anchor 0.5, scale 2 and position
    // 200, tx is 200 - 2 * 50 = 100, and the node spans 100 to 300 around 200.
    m.tx = pos.x - (m.a * anchorPoints.x + m.c * anchorPoints.y);
    m.ty = pos.y - (m.b * anchorPoints.x + m.d * anchorPoints.y);
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* up = parent_; up; up = up->parent_) m = up->nodeToParentTransform() * m;
    return m;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- actions ---

Action* Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    KeepAlive keep(this);
    Action* raw = action.get();
    // The action joins the pending list first, so that a call inside its very first step may
    // stop it (or everything) safely.
    ++actionDepth_;
    pendingActions_.push_back(RunningAction{std::move(action), frameNow()});
    raw->start(this);
    raw->advance(0);
    --actionDepth_;
    if (actionDepth_ == 0) compactActions();
    return raw;
}

void Node::stopAllActions() {
    // The caller may be one of these actions in the middle of its advance, so they are marked here
    // and destroyed only when no walk is open.
    for (RunningAction& ra : actions_) ra.action->markStopped();
    for (RunningAction& ra : pendingActions_) ra.action->markStopped();
    if (actionDepth_ == 0) compactActions();
}

void Node::stopAction(Action* action) {
    if (!action) return;
    for (RunningAction& ra : actions_) {
        if (ra.action.get() == action) ra.action->markStopped();
    }
    for (RunningAction& ra : pendingActions_) {
        if (ra.action.get() == action) ra.action->markStopped();
    }
    if (actionDepth_ == 0) compactActions();
}

int Node::numberOfRunningActions() const {
    int n = 0;
    for (const RunningAction& ra : actions_) {
        // Marked or finished actions can linger in the lists until compaction, so they are left
        // out of the count.
        if (!ra.action->isStopped() && !ra.action->isDone()) ++n;
    }
    for (const RunningAction& ra : pendingActions_) {
        if (!ra.action->isStopped() && !ra.action->isDone()) ++n;
    }
    return n;
}

void Node::compactActions() {
    // Pending actions join before the sweep, so one that finished in its very first step is
    // dropped too. Call this only at depth zero, since growing or erasing actions_ would upset a
    // walk in progress.
    for (RunningAction& ra : pendingActions_) actions_.push_back(std::move(ra));
    pendingActions_.clear();
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                  [](const RunningAction& ra) {
                                      return ra.action->isStopped() || ra.action->isDone();
                                  }),
                   actions_.end());
}

// --- scheduler ---

void Node::scheduleOnce(std::function<void()> fn, float delaySeconds) {
    if (!fn) return;
    auto timer = std::make_unique<Timer>();
    timer->fn = std::move(fn);
    timer->remainingTicks = secondsToTicks(delaySeconds);
    timer->startFrame = frameNow();
    timers_.push_back(std::move(timer));
}

void Node::unscheduleAll() {
    for (auto& t : timers_) t->cancelled = true;
    if (timerDepth_ == 0) compactTimers();
}

void Node::compactTimers() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::unique_ptr<Timer>& t) { return t->cancelled; }),
                  timers_.end());
}

// --- per frame ---

void Node::stepFrame(int64_t dtTicks) {
    // Negative time would hand timers extra waiting time.
    if (dtTicks < 0) dtTicks = 0;
    KeepAlive keep(this);

    ++timerDepth_;
    // Timers made by a callback are appended behind the ones counted here.
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        // The reference stays good when a callback schedules more timers: the vector may move its
        // pointers, but each Timer stays where it was allocated.
        Timer& t = *timers_[i];
        if (t.cancelled || madeThisFrame(t.startFrame)) continue;
        // With 100 ticks left and steps of 40, the timer goes to 60, 20, then -20 and fires on the
        // third step; the overshoot is not passed on.
        t.remainingTicks -= dtTicks;
        if (t.remainingTicks > 0) continue;
        // Marked before the call, so a nested step of this node cannot fire it twice.
        t.cancelled = true;
        std::function<void()> fn = std::move(t.fn);
        fn();
    }
    --timerDepth_;
    if (timerDepth_ == 0) compactTimers();

    ++actionDepth_;
    // Started actions wait in pendingActions_ while this walk runs, so actions_ does not grow.
    for (size_t i = 0; i < actions_.size(); ++i) {
        Action* a = actions_[i].action.get();
        if (a->isStopped() || a->isDone() || madeThisFrame(actions_[i].startFrame)) continue;
        a->advance(dtTicks);
    }
    --actionDepth_;
    if (actionDepth_ == 0) compactActions();

    // A timer or action above may have taken the node out of the tree, and then its content stands
    // still.
    if (running_ || !hasEngine()) {
        stepContent(static_cast<float>(static_cast<double>(dtTicks) / kTicksPerSecond));
    }
}

Ticks Node::ticksUntilChange() const {
    if (!pendingActions_.empty()) return 0;
    for (const RunningAction& a : actions_) {
        if (!a.action->isStopped() && !a.action->isDone()) return 0;
    }
    Ticks soonest = contentTicksUntilChange();
    for (const std::unique_ptr<Timer>& t : timers_) {
        // With timers of 120 and 45 ticks left and idle content, the answer is 45.
        if (!t->cancelled) soonest = std::min(soonest, std::max<Ticks>(t->remainingTicks, 0));
    }
    return std::max<Ticks>(soonest, 0);
}

// --- tree events ---

void Node::onEnter() {}
void Node::onExit() {}

void Node::setRunningRecursive(bool running) {
    // Repeated calls with the same state end here, so onEnter and onExit strictly alternate.
    if (running_ == running) return;
    KeepAlive keep(this);
    // Set before the hooks, so isRunning already gives the new state inside them.
    running_ = running;
    if (running) {
        onEnter();
    } else {
        onExit();
        // Done here rather than in onExit so a screen that overrides onExit cannot keep
        // actions, timers or listeners alive by forgetting to call up.
        stopAllActions();
        unscheduleAll();
        if (hasEngine()) engine().director().eventDispatcher().removeListenersFor(this);
    }
    const std::vector<RefPtr<Node>> snapshot = children_;
    for (const RefPtr<Node>& child : snapshot) {
        // An earlier sibling's hook may have removed this child or switched this node back, so
        // both are checked again before each child.
        if (child->parent_ == this && running_ == running) child->setRunningRecursive(running);
    }
}

void collectDrawOrder(Node* node, std::vector<Node*>& out) {
    const std::vector<Node*> children = node->sortedChildren();
    size_t i = 0;
    // Children with z-orders -1, 0 and 2 give: -1, the node, 0, 2, each with its whole subtree.
    // Hidden nodes are listed as well, so callers that care must test visibility.
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) {
        collectDrawOrder(children[i], out);
    }
    out.push_back(node);
    for (; i < children.size(); ++i) collectDrawOrder(children[i], out);
}

}  // namespace tw
