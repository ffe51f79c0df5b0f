/*
 * Builds small node trees in a test engine, dumps them with dumpSceneJson and checks the JSON
 * parsed back from the text. The tests pin down how design coordinates become window pixels
 * measured from the top, in what order children are listed, when the root and the focus entry are
 * null, and how deep the tree is written. One more compares two whole dumps to show that equal
 * steps give equal text. Each engine setting has to be in the setup before makeEngine takes it
 * over.
 */
#include "engine/core/scene_dump.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "tests/engine/core/core_test_support.h"

namespace tw::testing {
namespace {

class SceneDump : public EngineTest {};

TEST_F(SceneDump, SmallTreeInWindowPixelsAndDrawingOrder) {
    EngineSetup setup;
    // Exactly half the design resolution on both axes, so under ExactFit every design length is
    // halved in the window.
    setup.frameSize = {384, 512};
    makeEngine(std::move(setup));
    director().setDesignResolution({768, 1024}, ResolutionPolicy::ExactFit);
    Layer* layer = runLayer("DemoScreen");
    auto card = Node::create();
    card->setContentSize({50, 40});
    card->setAnchorPoint({0.5f, 0.5f});
    card->setPosition(100, 200);
    card->setScale(2);
    card->setOpacity(254);
    card->setColor({10, 20, 30});
    layer->addChild(card, 3, 77);
    auto front = Node::create();
    auto back = Node::create();
    back->setRotation(90);
    back->setContentSize({10, 20});
    back->setPosition(5, 5);  // in the card's own coordinates
    // The front node is added first, yet must come second in the dump: z decides, not the order of
    // adding.
    card->addChild(front, 1);
    card->addChild(back, -1);
    back->runAction(repeatForever(rotateBy(1.0f, 90)));
    back->setVisible(false);
    // Thirty frames make half a second, so the one-second turn of 90 gets halfway, although its
    // node is hidden.
    frames(30);

    const auto doc = nlohmann::json::parse(dumpSceneJson(director()));
    EXPECT_DOUBLE_EQ(doc["time"].get<double>(), 0.5);
    const auto& root = doc["root"];
    EXPECT_EQ(root["kind"], "Scene");
    EXPECT_EQ(root["class"], "");
    const auto& layerJson = root["children"][0];
    EXPECT_EQ(layerJson["kind"], "Layer");
    EXPECT_EQ(layerJson["class"], "DemoScreen");
    // The layer's lower-left corner is the window's bottom left.
    EXPECT_EQ(layerJson["x"], 0);
    EXPECT_EQ(layerJson["y"], 512);
    // A box is left, top, width, height, so its top is 0 while the layer's y, taken at the lower
    // edge, is 512.
    EXPECT_EQ(layerJson["box"], nlohmann::json::array({0, 0, 384, 512}));

    const auto& c = layerJson["children"][0];
    EXPECT_EQ(c["kind"], "Node");
    EXPECT_EQ(c["x"], 50);
    // The position is the anchor point, here the card's centre: 512 - 200 / 2 = 412.
    EXPECT_EQ(c["y"], 412);
    // 100 x 80 design units centred on (100, 200): window left 25, top 512 - 240 / 2.
    EXPECT_EQ(c["box"], nlohmann::json::array({25, 392, 50, 40}));
    // The node's own scale, without the window's factor of one half.
    EXPECT_EQ(c["scaleX"], 2);
    EXPECT_EQ(c["opacity"], 254);
    EXPECT_EQ(c["color"], nlohmann::json::array({10, 20, 30}));
    EXPECT_EQ(c["z"], 3);
    EXPECT_EQ(c["tag"], 77);
    EXPECT_EQ(c["actions"], 0);
    EXPECT_EQ(c["texture"], "");
    EXPECT_EQ(c["text"], "");

    // Stops the test here on a wrong count, before the children are indexed.
    ASSERT_EQ(c["children"].size(), 2u);
    const auto& first = c["children"][0];  // z -1 is drawn first
    EXPECT_EQ(first["z"], -1);
    EXPECT_EQ(first["visible"], false);
    EXPECT_EQ(first["actions"], 1);
    // The 90 set at the start plus half of the 90 turn: 90 + 45.
    EXPECT_EQ(first["rotation"], 135);
    // (5, 5) in the card is design (100 - 50 + 10, 200 - 40 + 10) = (60, 170).
    EXPECT_EQ(first["x"], 30);
    EXPECT_EQ(first["y"], 512 - 85);
    EXPECT_EQ(c["children"][1]["z"], 1);
    for (const char* key :
         {"kind", "class", "texture", "text", "x", "y", "box", "rotation", "scaleX", "scaleY",
          "opacity", "color", "z", "tag", "visible", "actions", "children"}) {
        EXPECT_TRUE(first.contains(key)) << key;
    }
}

TEST_F(SceneDump, SpritesAndLabelsNameTheirContentAndNoSceneIsNull) {
    EXPECT_EQ(nlohmann::json::parse(dumpSceneJson(director()))["root"], nullptr);
    Layer* layer = runLayer();
    layer->addChild(Sprite::create("no_such_picture.png"));
    layer->addChild(Label::createWithTTF("Hello", "no_such_font.ttf", 20));
    const auto doc = nlohmann::json::parse(dumpSceneJson(director()));
    const auto& kids = doc["root"]["children"][0]["children"];
    ASSERT_EQ(kids.size(), 2u);
    // Neither child was given a z, so they are expected in the order they were added.
    EXPECT_EQ(kids[0]["kind"], "Sprite");
    EXPECT_EQ(kids[0]["texture"], "no_such_picture.png");
    EXPECT_EQ(kids[1]["kind"], "Label");
    EXPECT_EQ(kids[1]["text"], "Hello");
}

// However deep a tree of nodes, the dump stays within what the game's JSON readers take: the
// nodes below the bound are counted, not written.
TEST_F(SceneDump, TheFocusRingsItemIsNamedWhileTheRingShows) {
    EngineSetup setup;
    setup.frameSize = {384, 512};
    makeEngine(std::move(setup));
    director().setDesignResolution({768, 1024}, ResolutionPolicy::ExactFit);
    Layer* layer = runLayer();
    auto item = Node::create();
    item->setContentSize({100, 60});
    item->setPosition(200, 300);
    layer->addChild(item);
    Focusable focusable;
    focusable.name = "apple";
    director().focus().addItem(item, focusable);
    // Registering the item is not enough; the entry stays null until a key press shows the ring.
    EXPECT_TRUE(nlohmann::json::parse(dumpSceneJson(director()))["focus"].is_null());
    director().focus().keyPressed(InputKey::Tab);
    const auto focus = nlohmann::json::parse(dumpSceneJson(director()))["focus"];
    EXPECT_EQ(focus["name"], "apple");
    // Half the design size: left 100, top 512 - (300 + 60) / 2.
    EXPECT_EQ(focus["box"], nlohmann::json::array({100, 332, 50, 30}));
}

TEST_F(SceneDump, NodesBelowTheDepthBoundAreCountedNotWritten) {
    Layer* layer = runLayer();
    Node* parent = layer;
    for (int i = 0; i < 100; ++i) {
        auto child = Node::create();
        child->setTag(i);
        parent->addChild(child);
        parent = child;
    }
    const std::string text = dumpSceneJson(director());
    const JsonRead read = readJson(text);
    ASSERT_FALSE(read.doc.is_discarded());
    // Scene, layer, then the chain: the deepest node written is 30 below the scene.
    const nlohmann::json* node = &read.doc["root"];
    int written = 0;
    // The document is const, so looking up a missing key is not allowed: even the deepest node
    // written must carry an empty children list.
    while (!(*node)["children"].empty()) {
        node = &(*node)["children"][0];
        ++written;
    }
    EXPECT_EQ(written, 30);
    // The layer is 1 below the scene and tag i is i + 2 below it, so depth 30 is tag 28.
    EXPECT_EQ((*node)["tag"], 28);
    // Only direct children are counted: 71 nodes, tags 29 to 99, lie below this one.
    EXPECT_EQ((*node)["childrenLeftOut"], 1);
    EXPECT_FALSE(read.doc["root"].contains("childrenLeftOut"));
}

TEST_F(SceneDump, SameStepsGiveTheSameText) {
    auto run = [this] {
        EngineSetup setup;
        setup.seed = 3;
        makeEngine(std::move(setup));
        Layer* layer = runLayer();
        for (int i = 0; i < 5; ++i) {
            auto n = Node::create();
            n->setPosition(static_cast<float>(random32() % 700),
                           static_cast<float>(random32() % 900));
            // One round takes 0.7 + 0.3 = 1 second. The 200 frames last about 3.33 seconds, so the
            // dump catches the fourth bounce partway, where any drift in the easing would show.
            n->runAction(repeatForever(
                sequence(easeBounceInOut(moveBy(0.7f, {13, -7})), rotateBy(0.3f, 33))));
            layer->addChild(n);
        }
        frames(200);
        return dumpSceneJson(director());
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace tw::testing
