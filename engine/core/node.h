// The scene graph's node: transform, look, children, actions and one-shot scheduled calls.
//
// Coordinates are design units with the origin at the lower left and y upwards. A node's
// transform to its parent is: translate(position) * rotate(-rotation, clockwise degrees) *
// scale(scaleX, scaleY) * translate(-anchorPoint * contentSize). With
// ignoreAnchorPointForPosition (layers and scenes) the position names the lower-left corner
// while scaling and rotation still pivot around the anchor point.
//
// Ownership: a parent holds its children (RefPtr). Actions and scheduled calls belong to their
// node and end when it leaves the running tree. Adding and removing children is allowed from
// any callback (touch, key, action call, scheduled call): traversals work on a snapshot and skip
// nodes that left meanwhile.
//
// Drawing order: children sorted by local z-order, ties in the order they were added; children
// with a negative z-order are drawn before the node's own content, the others after it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace tw {

class Action;
class RenderList;
using ActionPtr = std::unique_ptr<Action>;

class Node : public Ref {
public:
    static RefPtr<Node> create();
    Node();
    ~Node() override;

    // --- hierarchy ---
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* parent() const { return parent_; }
    // In the order they were added (not drawing order).
    const std::vector<RefPtr<Node>>& children() const { return children_; }
    // In drawing order (z-order, then order of arrival).
    std::vector<Node*> sortedChildren() const;
    Node* childByTag(int tag) const;
    // True while the node is part of the director's running scene (or of a scene in a fade).
    bool isRunning() const { return running_; }

    // --- transform ---
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Clockwise degrees.
    void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size contentSize() const { return contentSize_; }
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Axis-aligned box of the transformed content rectangle, in the parent's coordinates.
    Rect boundingBox() const;

    // --- look ---
    // 0..255, applies to this node only (children keep their own opacity).
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t opacity() const { return opacity_; }
    // Tint multiplied into the node's own content.
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setLocalZOrder(int z);
    int localZOrder() const { return localZOrder_; }

    // --- actions ---
    // Starts the action at once: leading zero-length steps (a 0 s fade, a call) take effect
    // before runAction returns. Returns the running action (owned by the node).
    Action* runAction(ActionPtr action);
    void stopAllActions();
    void stopAction(Action* action);
    int numberOfRunningActions() const;

    // --- scheduler ---
    // Calls fn once, delay seconds of running time from now. Dropped if the node leaves the
    // running tree first. Time does not pass for nodes outside the running tree.
    void scheduleOnce(std::function<void()> fn, float delaySeconds);
    void unscheduleAll();

    // --- per frame (called by the director for running nodes) ---
    // Advances scheduled calls, then actions, then stepContent. dtTicks: see action.h.
    void stepFrame(int64_t dtTicks);
    virtual void stepContent(float /*dtSeconds*/) {}
    // How many ticks of running time may pass before this node (not its children) changes
    // anything: 0 while an action runs or its content moves every frame, the time left to its
    // first scheduled call, kForeverTicks when nothing is due. Hosts sleep on it.
    Ticks ticksUntilChange() const;
    // The content's share of it (stepContent's work): nothing by default.
    virtual Ticks contentTicksUntilChange() const { return kForeverTicks; }

    // --- tree events ---
    virtual void onEnter();  // the node joined the running tree
    virtual void onExit();   // the node left it: actions and scheduled calls end here

    // --- introspection for dumps and tests ---
    virtual const char* kind() const { return "Node"; }
    // A layer's screen class name ("MainScreen"); empty for other nodes.
    virtual std::string className() const { return {}; }

    // --- drawing: appends the node's own content, already transformed ---
    virtual void drawContent(RenderList& /*out*/, const Affine& /*nodeToWindow*/) const {}

private:
    friend class Director;
    void setRunningRecursive(bool running);

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    uint64_t orderOfArrival_ = 0;
    Vec2 position_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchorForPosition_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    int tag_ = -1;
    int localZOrder_ = 0;
    bool running_ = false;

    void compactActions();
    void compactTimers();

    // Timers and actions remember the frame in which they were made: they first count on the
    // frame after it, wherever their node comes in the frame's order.
    struct Timer {
        std::function<void()> fn;
        int64_t remainingTicks = 0;
        bool cancelled = false;
        uint64_t startFrame = 0;
    };
    struct RunningAction {
        ActionPtr action;
        uint64_t startFrame = 0;
    };
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<RunningAction> actions_;
    // Actions started while this node's list is being walked join it when the walk ends.
    std::vector<RunningAction> pendingActions_;
    int actionDepth_ = 0;
    int timerDepth_ = 0;
};

// The node and everything under it in the order they are drawn (children below zero first, then
// the node, then the rest), for whatever must agree with what the eye sees on top.
void collectDrawOrder(Node* node, std::vector<Node*>& out);

}  // namespace tw
