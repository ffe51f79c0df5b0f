// Play without a touch screen: a focus ring on the item a key would choose, moved by arrow keys
// (nearest item in the direction pressed), Tab and Shift+Tab (reading order), a controller's
// d-pad, or by itself every few seconds for a child who plays with one switch.
//
// Screens register the items a finger could touch (addItem); choosing one delivers a touch at
// its centre through the event dispatcher, so a screen cannot tell a key from a finger. An item
// that starts a line (a line board's picture) keeps its touch down: the touch follows the focus
// as it moves, and the next choice lets go on the focused item; Escape lets go where the line
// started, which joins nothing.
//
// Only the items of the front-most layer that holds a live item are in play, so a dialog layer
// over a screen (the gate, the level-complete layer, the exit prompt) takes the focus while it
// is shown. An item is live while its node is in the running scene and visible; one whose
// centre lies outside the window (a picker page slid away, a button still flying in) is skipped.
//
// The ring shows once a key is used and hides again at the next finger, so touch play looks as
// before; in the switch modes it always shows. Everything is timed on the frame clock.
//
//   tw::Focusable item;
//   item.name = "Play";
//   item.onFocus = [this] { say(...); };        // the voice says the item as focus lands
//   focus.addItem(playButton, std::move(item));
//   focus.keyPressed(tw::InputKey::Enter);      // a backend or the headless script
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace tw {

class Director;
class Node;
class Layer;
class RenderList;

// The touch id a chosen item's touch carries (far above any finger's).
constexpr int kFocusTouchId = 9000;

enum class InputKey {
    Tab,
    ShiftTab,
    Enter,
    Space,
    Left,
    Right,
    Up,
    Down,
    Escape,  // Backspace arrives as Escape too
    PadA,
    PadB,
    PadLeft,
    PadRight,
    PadUp,
    PadDown,
};

// Off: keys and controller as above. OneSwitch: the focus steps to the next item every
// scanSeconds and any key or button chooses. TwoSwitch: Space (or Tab, a controller's B or
// d-pad) steps to the next item, Enter (controller A) chooses.
enum class ScanMode { Off, OneSwitch, TwoSwitch };

enum class FocusDirection { Left, Right, Up, Down };

struct Focusable {
    // What the page's live region reads for a screen reader.
    std::string name;
    // Called as the focus lands on the item by a key or the scan (not by a finger).
    std::function<void()> onFocus;
    // Whether a finger on it would do anything now (a joined picture, a card face up: no).
    std::function<bool()> available;
    // A line board's column (1, 2, ...): while a line is held, only the items of the other
    // columns are in play. 0: not in a column (a button).
    int column = 0;
    // Choosing it starts a line: its touch stays down until the next choice or Escape.
    bool startsLine = false;
};

class FocusManager {
public:
    static constexpr double kMinScanSeconds = 1.0;
    static constexpr double kMaxScanSeconds = 4.0;
    static constexpr double kDefaultScanSeconds = 2.0;

    explicit FocusManager(Director& director);
    ~FocusManager();

    // Registers `node` as an item; it leaves play with the node (no removal needed).
    void addItem(Node* node, Focusable item);
    void removeItemsFor(const Node* node);
    // What an arrow does past the last item in its direction in the layer holding `owner`
    // (the picker turns its page); true when it did something.
    void setEdgeHandler(Node* owner, std::function<bool(FocusDirection)> onEdge);

    // A key or button from a backend or script.
    void keyPressed(InputKey key);
    // A finger went down: the ring hides until the next key (not in the switch modes).
    void fingerSeen();

    void setScanMode(ScanMode mode, double scanSeconds = kDefaultScanSeconds);
    ScanMode scanMode() const { return scanMode_; }
    double scanSeconds() const { return scanSeconds_; }

    // Puts the focus on `node` (a registered item) without saying it; a screen that turns a
    // page moves the focus to the new page.
    void setFocus(Node* node);
    Node* focused() const;
    std::string focusedName() const;
    bool ringShown() const;
    // Whether a started line waits for its partner.
    bool isHolding() const { return holding_; }
    // The live items in play, in reading order (for tests and dumps).
    std::vector<Node*> itemsInPlay() const;

    // Per frame (the director calls it): the ring's animation and the scan.
    void step(double dtSeconds);
    // 0 while keys or a switch drive the ring (it breathes, glides and scans every frame);
    // kForeverTicks while touch play leaves it hidden. The frame loop sleeps on it.
    Ticks ticksUntilChange() const;
    // Appends the ring.
    void render(RenderList& out, const Affine& worldToWindow) const;

private:
    struct Entry;
    struct Edge;
    bool accepting() const;
    bool isLive(const Entry& e) const;
    bool isCandidate(const Entry& e) const;
    Layer* scope() const;
    std::vector<Entry*> candidates() const;
    Entry* entryFor(const Node* node) const;
    void land(Entry* e, bool speak);
    void moveInDirection(FocusDirection d);
    void moveInOrder(int step);
    void choose();
    void cancelOrBack();
    bool ensureFocus();
    void forgetScene();
    Rect worldBox(const Node* node) const;
    Vec2 viewCentre(const Node* node) const;
    void eraseDead();
    std::vector<Entry*> liveInScope(Layer* layer) const;
    Layer* layerOf(const Node* node) const;

    Director& director_;
    std::vector<Entry> entries_;
    std::vector<Edge> edges_;
    RefPtr<Node> focused_;
    RefPtr<Node> heldFrom_;
    const Node* sceneSeen_ = nullptr;
    Layer* scopeSeen_ = nullptr;
    // The focus each layer had when a layer over it took the focus, to go back to.
    std::vector<std::pair<const Layer*, RefPtr<Node>>> remembered_;
    bool holding_ = false;
    int heldColumn_ = 0;
    bool keysUsed_ = false;
    ScanMode scanMode_ = ScanMode::Off;
    double scanSeconds_ = kDefaultScanSeconds;
    double scanElapsed_ = 0.0;
    double ringTime_ = 0.0;
    Rect ringFrom_;
    double ringMove_ = 1.0;  // 0..1 of the glide from ringFrom_ to the focused box
};

}  // namespace tw
