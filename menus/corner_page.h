// One page of the grown-ups' corner, and the few ways every page draws its texts and buttons.
// GrownUpsCorner keeps one object per page for its whole life: showing a page builds its nodes
// afresh under a node of the corner's (`build`), a touch goes to the page shown
// (`touchBegan`), the page's buttons are listed in reading order (`buttons`) for anything that
// steps through them, and leaving the page nulls its node pointers (`forget`).
//
//   class MyPage : public CornerPage {
//       void build(tw::Node* parent) override { ok = corner::addButton(parent, "OK", ...); }
//       bool touchBegan() override { return corner::hits(ok) && (doIt(), true); }
//       std::vector<tw::Node*> buttons() const override { return {ok}; }
//       void forget() override { ok = nullptr; }
//   };
//
// Positions and widths are in design units (768 wide); the helpers scale them by the layout.
#pragma once

#include <string>
#include <vector>

#include "engine/core/tarnwick_engine.h"

class CornerPage {
public:
    virtual ~CornerPage() = default;
    // Builds the page's nodes under `parent`, which is new each time the page is shown; the
    // node pointers of the last build are forgotten first.
    virtual void build(tw::Node* parent) = 0;
    // A touch went down at `location`: true when it was on one of the page's buttons.
    virtual bool touchBegan() = 0;
    // The buttons of the page as built, in reading order.
    virtual std::vector<tw::Node*> buttons() const = 0;
    // The page's nodes are gone (another page is shown): its node pointers become null.
    virtual void forget() = 0;
};

namespace corner {

constexpr const char* kFont = "calibrib.ttf";
// No text here is smaller than the largest names the games show (40).
constexpr float kTextSize = 40;
constexpr float kHeadingSize = 56;
constexpr float kLeft = 34;
constexpr float kRight = 734;
constexpr float kTextWidth = kRight - kLeft;
constexpr float kFirstRowY = 900;
constexpr float kButtonX = 614;
constexpr float kButtonWidth = 220;
// Where a page's own row of paging buttons sits, below its rows.
constexpr float kFooterY = -90;

extern const tw::Color3B kInk;
extern const tw::Color3B kTabChosen;
extern const tw::Color3B kTabOther;
extern const tw::Color3B kWarn;

// Whether the last touch's `location` lies on `node` (never on a node that is not there).
bool hits(const tw::Node* node);
// A label in the corner's ink at `at`: left-aligned text starts at its x, right-aligned text
// ends there, centred text centres; `width` 0 keeps it on one line.
tw::Label* addText(tw::Node* parent, const std::string& text, float size, tw::Vec2 at, float width,
                   tw::TextHAlignment align);
// A button `width` wide with `text` centred on it; its label is its first child.
// `other`: a text it will be given later (a switch's "Off" to its "On"), which its letters must
// fit as well.
tw::Sprite* addButton(tw::Node* parent, const std::string& text, tw::Vec2 at, float width,
                      const std::string& other = "");
// A picture button (the paging arrows) at `at`.
tw::Sprite* addPicture(tw::Node* parent, const std::string& picture, tw::Vec2 at);

}  // namespace corner
