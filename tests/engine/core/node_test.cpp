#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/core/core_test_support.h"

namespace tw::testing {
namespace {

void expectRect(const Rect& got, const Rect& want, const char* name) {
    EXPECT_NEAR(got.minX(), want.minX(), 1e-3) << name;
    EXPECT_NEAR(got.minY(), want.minY(), 1e-3) << name;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3) << name;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3) << name;
}

TEST(NodeGeometry, BoundingBoxesOfRotatedAndScaledNodes) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float rotation, scaleX, scaleY;
        bool ignoreAnchor;
        Rect want;
    };
    // A 100 x 50 node placed at (200, 300).
    const float diag = 150.0f / std::sqrt(2.0f);
    const std::vector<Case> cases = {
        {"plain, centred", {0.5f, 0.5f}, 0, 1, 1, false, {150, 275, 100, 50}},
        {"anchor lower left", {0, 0}, 0, 1, 1, false, {200, 300, 100, 50}},
        {"quarter turn", {0.5f, 0.5f}, 90, 1, 1, false, {175, 250, 50, 100}},
        {"three quarter turn, negative", {0.5f, 0.5f}, -270, 1, 1, false, {175, 250, 50, 100}},
        {"half turn around lower left", {0, 0}, 180, 1, 1, false, {100, 250, 100, 50}},
        // Clockwise: the top edge swings to the right, the box hangs below and to the right.
        {"quarter turn around lower left", {0, 0}, 90, 1, 1, false, {200, 200, 50, 100}},
        {"45 degrees", {0.5f, 0.5f}, 45, 1, 1, false, {200 - diag / 2, 300 - diag / 2, diag, diag}},
        {"scaled 2 x 0.5", {0.5f, 0.5f}, 0, 2, 0.5f, false, {100, 287.5f, 200, 25}},
        {"mirrored", {0.5f, 0.5f}, 0, -1, 1, false, {150, 275, 100, 50}},
        {"scaled and turned", {0.5f, 0.5f}, 90, 2, 1, false, {175, 200, 50, 200}},
        {"scale 0", {0.5f, 0.5f}, 0, 0, 0, false, {200, 300, 0, 0}},
        // Layer style: position names the lower-left corner, scaling pivots on the anchor.
        {"ignore anchor, scaled", {0.5f, 0.5f}, 0, 0.5f, 0.5f, true, {225, 312.5f, 50, 25}},
    };
    for (const Case& c : cases) {
        auto n = Node::create();
        n->setContentSize({100, 50});
        n->setPosition(200, 300);
        n->setAnchorPoint(c.anchor);
        n->setRotation(c.rotation);
        n->setScale(c.scaleX, c.scaleY);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectRect(n->boundingBox(), c.want, c.name);
    }
}

TEST(NodeGeometry, ConversionsRoundTripThroughNestedTransforms) {
    auto root = Node::create();
    root->setPosition(40, 60);
    root->setRotation(30);
    root->setScale(1.5f, 0.8f);
    auto child = Node::create();
    child->setContentSize({20, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(100, -20);
    child->setRotation(-75);
    child->setScale(2);
    root->addChild(child);
    for (Vec2 p : {Vec2(0, 0), Vec2(10, 5), Vec2(-33, 71.5f)}) {
        const Vec2 back = child->convertToNodeSpace(child->convertToWorldSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // The child's centre is where its position says, seen from the root.
    const Vec2 centre = root->convertToNodeSpace(child->convertToWorldSpace({10, 5}));
    EXPECT_NEAR(centre.x, 100, 1e-3);
    EXPECT_NEAR(centre.y, -20, 1e-3);
}

TEST(NodeTree, ZOrderTiesKeepInsertionOrder) {
    auto parent = Node::create();
    const std::vector<int> zs = {0, -1, 0, 2, -1, 0, 2};
    std::vector<Node*> added;
    for (size_t i = 0; i < zs.size(); ++i) {
        auto c = Node::create();
        parent->addChild(c, zs[i], static_cast<int>(i));
        added.push_back(c.get());
    }
    std::vector<int> tags;
    for (Node* c : parent->sortedChildren()) tags.push_back(c->tag());
    EXPECT_EQ(tags, (std::vector<int>{1, 4, 0, 2, 5, 3, 6}));
    // children() stays in the order of arrival.
    EXPECT_EQ(parent->children().front().get(), added.front());
    EXPECT_EQ(parent->childByTag(3), added[3]);
    EXPECT_EQ(parent->childByTag(99), nullptr);
}

TEST(NodeTree, RefusesCyclesAndSecondParents) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b);
    b->addChild(c);
    c->addChild(a);  // would be a cycle
    a->addChild(a);
    auto other = Node::create();
    other->addChild(c);  // already has a parent
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), b.get());
    EXPECT_TRUE(other->children().empty());
    a->addChild(nullptr);
    a->removeChild(c);  // not a's child
    EXPECT_EQ(c->parent(), b.get());
}

class NodeDrawing : public EngineTest {};

TEST_F(NodeDrawing, NegativeZBeforeOwnContentInvisibleSkipsSubtree) {
    Layer* layer = runLayer();
    auto parent = makeRef<MarkerNode>(1.0f);
    layer->addChild(parent);
    parent->addChild(makeRef<MarkerNode>(2.0f), 1);
    parent->addChild(makeRef<MarkerNode>(3.0f), -1);
    parent->addChild(makeRef<MarkerNode>(4.0f), 0);
    auto hidden = makeRef<MarkerNode>(5.0f);
    hidden->addChild(makeRef<MarkerNode>(6.0f));
    hidden->setVisible(false);
    parent->addChild(hidden, 0);
    parent->addChild(makeRef<MarkerNode>(7.0f), -1);
    RenderList list;
    director().render(list);
    std::vector<float> order;
    for (const DrawQuad& q : list.quads()) order.push_back(q.width);
    EXPECT_EQ(order, (std::vector<float>{3, 7, 1, 4, 2}));
}

TEST_F(NodeDrawing, SquashedLayerPlacesAndHitTestsInDesignUnits) {
    // A half-size window, the design canvas stretched over it, the layer squashed to 0.76
    // around the screen centre as the phone layout does.
    EngineSetup setup;
    setup.frameSize = {384, 512};
    makeEngine(std::move(setup));
    director().setDesignResolution({768, 1024}, ResolutionPolicy::ExactFit);
    Layer* layer = runLayer();
    layer->setScaleY(0.76f);
    auto button = Node::create();
    button->setContentSize({100, 60});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(100, 800);
    layer->addChild(button);

    for (float y : {0.0f, 300.0f, 512.0f, 800.0f, 1024.0f}) {
        const Vec2 world = layer->convertToWorldSpace({100, y});
        EXPECT_NEAR(world.x, 100, 1e-3);
        EXPECT_NEAR(world.y, 512 + (y - 512) * 0.76f, 1e-3) << y;
    }
    // Touches arrive in window pixels: where does the button's centre show, and does a touch
    // there come back to the button's position in the layer?
    const Vec2 shown = director().convertToView(layer->convertToWorldSpace({100, 800}));
    EXPECT_NEAR(shown.x, 50, 1e-3);
    EXPECT_NEAR(shown.y, 512 - (512 + 288 * 0.76f) / 2, 1e-3);
    const Vec2 inLayer = layer->convertToNodeSpace(director().convertToGL(shown));
    EXPECT_NEAR(inLayer.x, 100, 1e-3);
    EXPECT_NEAR(inLayer.y, 800, 1e-3);
    EXPECT_TRUE(button->boundingBox().containsPoint(inLayer));
    // Just above the squashed button's top edge on screen misses it.
    const float topOnScreen = 512 - (512 + (830 - 512) * 0.76f) / 2;
    const Vec2 above = layer->convertToNodeSpace(director().convertToGL({50, topOnScreen - 1}));
    EXPECT_FALSE(button->boundingBox().containsPoint(above));
    const Vec2 inside = layer->convertToNodeSpace(director().convertToGL({50, topOnScreen + 1}));
    EXPECT_TRUE(button->boundingBox().containsPoint(inside));

    // The same through a real touch: its location is world coordinates.
    std::vector<bool> hits;
    TouchListener l;
    l.onTouchBegan = [&](const Touch& t) {
        hits.push_back(button->boundingBox().containsPoint(layer->convertToNodeSpace(t.location)));
        return true;
    };
    director().eventDispatcher().addTouchListener(layer, l);
    director().eventDispatcher().touchBegan(0, shown);
    director().eventDispatcher().touchBegan(1, {50, topOnScreen - 1});
    director().eventDispatcher().touchBegan(2, {50, topOnScreen + 1});
    EXPECT_EQ(hits, (std::vector<bool>{true, false, true}));
}

class Scheduler : public EngineTest {};

TEST_F(Scheduler, ScheduleOnceFiresOnTheExactFrame) {
    Layer* layer = runLayer();
    auto early = Node::create();  // stepped before `late` in each frame
    auto late = Node::create();
    layer->addChild(early);
    layer->addChild(late);
    std::vector<std::string> fired;
    auto mark = [&](const std::string& what) {
        fired.push_back(what + "@" + std::to_string(director().frameCount()));
    };
    // Outside a frame: 0.5 s later is frame 30.
    layer->scheduleOnce([&] { mark("outside"); }, 0.5f);
    // Inside frame 10, onto a node later and a node earlier in the frame's order: both count
    // from frame 11, so both fire on frame 40.
    early->scheduleOnce(
        [&] {
            mark("early");
            late->scheduleOnce([&] { mark("later node"); }, 0.5f);
            early->scheduleOnce([&] { mark("same node"); }, 0.5f);
        },
        10.0f / 60.0f);
    late->scheduleOnce([&] { early->scheduleOnce([&] { mark("earlier node"); }, 0.5f); },
                       10.0f / 60.0f);
    layer->scheduleOnce([&] { mark("zero"); }, 0.0f);
    frames(39);
    EXPECT_EQ(fired, (std::vector<std::string>{"zero@1", "early@10", "outside@30"}));
    frames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"zero@1", "early@10", "outside@30", "same node@40",
                                               "earlier node@40", "later node@40"}));
}

TEST_F(Scheduler, NodesAddedDuringAFrameStartCountingOnTheNext) {
    Layer* layer = runLayer();
    std::vector<uint64_t> done;
    layer->scheduleOnce(
        [&] {
            auto n = Node::create();
            n->scheduleOnce([&] { done.push_back(director().frameCount()); }, 0.5f);
            n->runAction(sequence(delayTime(0.25f),
                                  callFunc([&] { done.push_back(director().frameCount()); })));
            layer->addChild(n);  // after the layer in the frame's order
        },
        10.0f / 60.0f);
    frames(40);
    EXPECT_EQ(done, (std::vector<uint64_t>{25, 40}));
}

TEST_F(Scheduler, DroppedWhenTheNodeLeavesAndFrozenInTheBackground) {
    Layer* layer = runLayer();
    auto node = Node::create();
    layer->addChild(node);
    int calls = 0;
    node->scheduleOnce([&] { ++calls; }, 0.5f);
    frames(10);
    node->removeFromParent();
    layer->addChild(node);
    frames(60);
    EXPECT_EQ(calls, 0);

    // A stopped frame loop stops time: the wait resumes where it was.
    layer->scheduleOnce([&] { ++calls; }, 1.0f);
    frames(30);
    director().stopAnimation();
    frames(100);
    director().startAnimation();
    frames(29);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);

    // A node destroyed with a call pending: nothing runs, nothing dangles.
    {
        auto gone = Node::create();
        layer->addChild(gone);
        gone->scheduleOnce([&] { ++calls; }, 0.1f);
        gone->removeFromParent();
    }
    frames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(Scheduler, CallbackMayRemoveItsNodeAndScheduleAgain) {
    Layer* layer = runLayer();
    Node* raw = nullptr;
    {
        auto n = Node::create();
        raw = n.get();
        layer->addChild(n);
    }
    int calls = 0;
    raw->scheduleOnce(
        [&] {
            ++calls;
            raw->scheduleOnce([&] { ++calls; }, 0.1f);
            raw->removeFromParent();  // the last reference goes here
            layer->scheduleOnce([&] { ++calls; }, 0.1f);
        },
        0.1f);
    frames(20);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(layer->children().empty());
}

}  // namespace
}  // namespace tw::testing
