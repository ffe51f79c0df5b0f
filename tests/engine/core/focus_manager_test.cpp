/*
 * Drives keyboard, controller and switch input through the director's focus manager and checks
 * which item holds the focus and which touches reach the screen. The fixture runs one layer whose
 * touch listener writes every touch down as text, and items placed on it report each time the
 * focus lands on them. A test places items, presses keys or steps frames, then compares the
 * focused name with those two records. Changes that depend on time or on a new layer or scene show
 * up after a frame step, so the tests count frames as carefully as keys.
 */
#include <map>
#include <string>
#include <vector>

#include "tests/engine/core/core_test_support.h"

namespace tw::testing {
namespace {

// Grid neighbours are at least 234 apart across, so boxes this wide do not overlap and a touch at
// an item's centre names that item alone.
constexpr float kItemSide = 100.0f;

// A node that counts its own destruction, to see that the focus does not keep a gone screen.
class Counted : public Node {
public:
    // The counter belongs to the test and must outlive the node, which writes to it on
    // destruction.
    explicit Counted(int* gone) : gone_(gone) {}
    ~Counted() override { ++*gone_; }

private:
    int* gone_;
};

class Focus : public EngineTest {
protected:
    void SetUp() override {
        // Must come first: it makes the engine that runLayer() and director() use.
        EngineTest::SetUp();
        layer_ = runLayer();
        TouchListener l;
        // The true that record() returns claims the touch, so that its moves and its end are
        // delivered here as well.
        l.onTouchBegan = [this](const Touch& t) { return record("began", t); };
        l.onTouchMoved = [this](const Touch& t) { record("moved", t); };
        l.onTouchEnded = [this](const Touch& t) { record("ended", t); };
        l.onTouchCancelled = [this](const Touch& t) { record("cancelled", t); };
        director().eventDispatcher().addTouchListener(layer_, l);
    }

    // Writes a touch as "began a": the kind, then the item under it, or "-" when there is none. A
    // touch with another id than the focus manager's gets " finger" added, so the plain strings
    // the tests expect also prove who sent the touch.
    bool record(const char* what, const Touch& t) {
        std::string at;
        for (const auto& [name, node] : items_) {
            if (node->boundingBox().containsPoint(t.location)) at = name;
        }
        touches_.push_back(std::string(what) + " " + (at.empty() ? "-" : at) +
                           (t.id == kFocusTouchId ? "" : " finger"));
        return true;
    }

    // An item of kItemSide x kItemSide centred on (x, y) of `parent` (the test layer).
    Node* addItem(const std::string& name, float x, float y, Focusable item = {},
                  Node* parent = nullptr) {
        auto node = Node::create();
        node->setContentSize({kItemSide, kItemSide});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(x, y);
        (parent ? parent : layer_)->addChild(node);
        item.name = name;
        // Replaces any onFocus the caller set; the other fields, such as available or column, pass
        // through untouched.
        item.onFocus = [this, name] { said_.push_back(name); };
        focus().addItem(node, std::move(item));
        // A bare pointer: the parent keeps the node alive, so an entry is good as long as its
        // parent is on the scene.
        items_[name] = node.get();
        return node.get();
    }

    FocusManager& focus() { return director().focus(); }
    std::string focusedName() { return focus().focusedName(); }
    void press(InputKey key) { focus().keyPressed(key); }
    // The 3 x 2 grid of the reading-order tests: rows a b c and d e f, a little crooked.
    void addGrid() {
        // Added out of order, so insertion order cannot pass for reading order. The heights differ
        // on purpose too: sorting by y alone would read the lower row as f (310), e (300), d
        // (290).
        addItem("e", 384, 300);
        addItem("a", 150, 710);
        addItem("c", 620, 690);
        addItem("f", 620, 310);
        addItem("b", 384, 700);
        addItem("d", 150, 290);
    }

    NamedLayer* layer_ = nullptr;
    std::map<std::string, Node*> items_;
    std::vector<std::string> touches_;
    std::vector<std::string> said_;
};

TEST_F(Focus, TabGoesInReadingOrderAndShiftTabBackWrappingAround) {
    addGrid();
    press(InputKey::Tab);  // the first key only shows where the focus is
    std::string seen = focusedName();
    for (int i = 0; i < 6; ++i) {
        press(InputKey::Tab);
        seen += focusedName();
    }
    EXPECT_EQ(seen, "abcdefa");
    std::string back;
    for (int i = 0; i < 3; ++i) {
        press(InputKey::ShiftTab);
        back += focusedName();
    }
    EXPECT_EQ(back, "fed");
    // Each landing said its item, the first showing included.
    EXPECT_EQ(said_.size(), 10u);
    EXPECT_TRUE(touches_.empty());
}

TEST_F(Focus, ArrowsGoToTheNearestItemInTheirDirection) {
    addGrid();
    addItem("far", 900, 500);  // outside the window: never focused
    struct Case {
        const char* from;
        InputKey key;
        const char* to;
    };
    const Case cases[] = {
        {"a", InputKey::Right, "b"},   {"b", InputKey::Right, "c"},    {"c", InputKey::Right, "c"},
        {"a", InputKey::Down, "d"},    {"b", InputKey::Down, "e"},     {"f", InputKey::Up, "c"},
        {"e", InputKey::Left, "d"},    {"d", InputKey::Up, "a"},       {"a", InputKey::Up, "a"},
        {"b", InputKey::PadDown, "e"}, {"e", InputKey::PadRight, "f"},
    };
    // Spends the first key, which just shows the focus, so that each case's key is a real move.
    press(InputKey::Tab);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        focus().setFocus(items_[c.from]);
        press(c.key);
        EXPECT_EQ(focusedName(), c.to);
    }
}

TEST_F(Focus, ChoosingTapsTheItemsCentreAsAFingerWould) {
    addGrid();
    bool open = false;
    Focusable closed;
    // Asked again at each move through the reference, so flipping the local below changes the
    // answer without adding the item anew.
    closed.available = [&open] { return open; };
    addItem("g", 384, 100, closed);
    press(InputKey::Tab);
    press(InputKey::Enter);  // a
    press(InputKey::Right);
    press(InputKey::Space);  // b
    press(InputKey::PadA);   // b
    EXPECT_EQ(touches_, (std::vector<std::string>{"began a", "ended a", "began b", "ended b",
                                                  "began b", "ended b"}));
    // An item that would do nothing now is stepped over, and taken once it would.
    focus().setFocus(items_["e"]);
    press(InputKey::Down);
    EXPECT_EQ(focusedName(), "e");
    open = true;
    press(InputKey::Down);
    EXPECT_EQ(focusedName(), "g");
}

TEST_F(Focus, AStartedLineFollowsTheFocusToTheOtherColumnAndEscapeLetsItGo) {
    // Items of a column that start a line: choosing one begins a touch and holds it until a second
    // choice or Escape.
    const auto column = [](int c) {
        Focusable item;
        item.column = c;
        item.startsLine = true;
        return item;
    };
    addItem("l1", 120, 800, column(1));
    addItem("l2", 120, 600, column(1));
    addItem("r1", 648, 800, column(2));
    addItem("r2", 648, 600, column(2));
    addItem("button", 384, 950);
    press(InputKey::Tab);
    focus().setFocus(items_["l1"]);
    press(InputKey::Enter);
    EXPECT_TRUE(focus().isHolding());
    // Only the other column is in play: down from l1 would be l2, but the line waits on r1, r2.
    std::vector<std::string> inPlay;
    for (Node* n : focus().itemsInPlay()) {
        for (const auto& [name, node] : items_) {
            if (node == n) inPlay.push_back(name);
        }
    }
    // The button belongs to neither column and drops out as well while the line is held.
    EXPECT_EQ(inPlay, (std::vector<std::string>{"r1", "r2"}));
    press(InputKey::Right);
    press(InputKey::Down);
    press(InputKey::Enter);
    EXPECT_FALSE(focus().isHolding());
    EXPECT_EQ(touches_, (std::vector<std::string>{"began l1", "moved r1", "moved r2", "ended r2"}));

    touches_.clear();
    focus().setFocus(items_["r1"]);
    press(InputKey::Enter);
    press(InputKey::Left);
    press(InputKey::Escape);  // lets go where the line started: it joins nothing
    EXPECT_EQ(focusedName(), "r1");
    press(InputKey::Escape);  // no line: the Back key
    // The line ends back on r1 although the focus had moved to l1, and it ends rather than being
    // cancelled. The second Escape adds no touch.
    EXPECT_EQ(touches_, (std::vector<std::string>{"began r1", "moved l1", "ended r1"}));
}

class BackCounter : public NamedLayer {
public:
    BackCounter() : NamedLayer("BackCounter") { setKeyboardEnabled(true); }
    // Keeps the codes in order, so a test sees both how many Back keys came and which code they
    // carried.
    void onKeyReleased(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

TEST_F(Focus, EscapeBackspaceAndControllerBAreTheBackKey) {
    auto counter = makeRef<BackCounter>();
    counter->init();
    layer_->addChild(counter);
    addGrid();
    press(InputKey::Escape);
    press(InputKey::PadB);
    EXPECT_EQ(counter->codes, (std::vector<int>{kKeyBack, kKeyBack}));
    EXPECT_TRUE(touches_.empty());
    // The Back key of touch play shows no ring.
    EXPECT_FALSE(focus().ringShown());
}

TEST_F(Focus, ADialogLayerOnTopTakesTheFocusAndGivesItBack) {
    addGrid();
    press(InputKey::Tab);
    press(InputKey::Tab);
    EXPECT_EQ(focusedName(), "b");
    auto dialog = makeRef<NamedLayer>("Dialog");
    dialog->init();
    layer_->addChild(dialog, 10);
    addItem("yes", 250, 500, {}, dialog.get());
    addItem("no", 500, 500, {}, dialog.get());
    // The focus moves to the dialog on a frame step, not when its items are added.
    frames(1);
    EXPECT_EQ(focusedName(), "yes");
    press(InputKey::Right);
    EXPECT_EQ(focusedName(), "no");
    press(InputKey::Down);  // nothing of the screen under it
    EXPECT_EQ(focusedName(), "no");
    dialog->setVisible(false);
    frames(1);
    // Back to the item that had the focus before the dialog, not to the first one, a.
    EXPECT_EQ(focusedName(), "b");
}

TEST_F(Focus, OneSwitchStepsEveryNSecondsOnTheFrameClockAndAnyKeyChooses) {
    addGrid();
    // Frames are 1/60 s, so 2.0 s is 120 of them: 1 + 118 leave the focus on a and the next one
    // moves it to b.
    focus().setScanMode(ScanMode::OneSwitch, 2.0);
    frames(1);
    EXPECT_EQ(focusedName(), "a");
    EXPECT_TRUE(focus().ringShown());
    frames(118);
    EXPECT_EQ(focusedName(), "a");
    frames(1);  // 2.0 s after the focus landed
    EXPECT_EQ(focusedName(), "b");
    frames(120);
    EXPECT_EQ(focusedName(), "c");
    // A choice starts the wait again.
    frames(60);
    // In this mode the key that otherwise means Back chooses c. It comes 60 frames into the wait;
    // had the wait not started again, d would have come 60 frames later instead of 120.
    press(InputKey::PadB);
    frames(119);
    EXPECT_EQ(focusedName(), "c");
    frames(1);
    EXPECT_EQ(focusedName(), "d");
    press(InputKey::Space);
    EXPECT_EQ(touches_, (std::vector<std::string>{"began c", "ended c", "began d", "ended d"}));
}

TEST_F(Focus, ScanSecondsStayBetweenOneAndFour) {
    // Pairs of seconds asked for and seconds kept: values inside the range stay exact, and those
    // outside, negative ones included, go to the nearer end.
    const std::pair<double, double> cases[] = {
        {0.2, 1.0}, {1.0, 1.0}, {2.5, 2.5}, {4.0, 4.0}, {9.0, 4.0}, {-1.0, 1.0},
    };
    for (const auto& [asked, kept] : cases) {
        focus().setScanMode(ScanMode::OneSwitch, asked);
        EXPECT_EQ(focus().scanSeconds(), kept) << asked;
    }
}

TEST_F(Focus, TwoSwitchesOneMovesTheOtherChooses) {
    addGrid();
    focus().setScanMode(ScanMode::TwoSwitch);
    // Ten seconds, five times the wait of the one-switch test.
    frames(600);  // no scan of its own
    EXPECT_EQ(focusedName(), "a");
    // Space moves here instead of choosing, and as the focus already stands on a, the first press
    // goes straight to b and the second to c.
    press(InputKey::Space);
    press(InputKey::Space);
    EXPECT_EQ(focusedName(), "c");
    press(InputKey::Enter);
    EXPECT_EQ(touches_, (std::vector<std::string>{"began c", "ended c"}));
}

TEST_F(Focus, TheRingShowsAfterAKeyAndHidesAtTheNextFinger) {
    addGrid();
    RenderList list;
    director().render(list);
    // The screen's own quads, counted before the ring shows, so the later counts measure the ring
    // alone.
    const size_t plain = list.quads().size();
    press(InputKey::Tab);
    EXPECT_TRUE(focus().ringShown());
    list.clear();
    director().render(list);
    EXPECT_EQ(list.quads().size(), plain + 12);  // three frames of four sides
    // Bottom left, clear of every grid item: any finger hides the ring, not just one on an item.
    director().eventDispatcher().touchBegan(1, {20, 20});
    director().eventDispatcher().touchEnded(1, {20, 20});
    EXPECT_FALSE(focus().ringShown());
    list.clear();
    director().render(list);
    EXPECT_EQ(list.quads().size(), plain);
    // Touches never move the focus nor say anything.
    EXPECT_EQ(said_.size(), 1u);
}

TEST_F(Focus, NoKeyReachesAScreenWhileInputIsOff) {
    addGrid();
    press(InputKey::Tab);
    director().eventDispatcher().setEnabled(false);
    press(InputKey::Tab);
    press(InputKey::Enter);
    EXPECT_EQ(focusedName(), "a");
    // The ring goes while input is off, but the focus keeps its place on a.
    EXPECT_FALSE(focus().ringShown());
    EXPECT_TRUE(touches_.empty());
}

TEST_F(Focus, PastTheLastItemTheLayersEdgeHandlerDecides) {
    addGrid();
    std::vector<FocusDirection> edges;
    // Notes each call and answers true for Right alone. The move from a to b must not reach it,
    // since there an item lies in that direction.
    focus().setEdgeHandler(layer_, [&](FocusDirection d) {
        edges.push_back(d);
        return d == FocusDirection::Right;
    });
    press(InputKey::Tab);
    press(InputKey::Left);   // a is leftmost
    press(InputKey::Right);  // b is there
    focus().setFocus(items_["c"]);
    press(InputKey::Right);
    EXPECT_EQ(edges, (std::vector<FocusDirection>{FocusDirection::Left, FocusDirection::Right}));
}

TEST_F(Focus, ItemsOfAScreenThatHasGoneAreLetGo) {
    int gone = 0;
    {
        // Made by hand rather than with addItem(), and in a scope of its own, so that the test
        // holds no reference once the block ends. After the scene is replaced, a reference kept by
        // the focus manager would leave gone at 0.
        auto node = makeRef<Counted>(&gone);
        node->setContentSize({kItemSide, kItemSide});
        node->setPosition(100, 100);
        layer_->addChild(node);
        focus().addItem(node, Focusable{});
        press(InputKey::Tab);
    }
    EXPECT_NE(focus().focused(), nullptr);
    director().replaceScene(sceneWithLayer("Next"));
    frames(2);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(focus().focused(), nullptr);
}

}  // namespace
}  // namespace tw::testing
