/*
 * Turns design-unit positions into scaled labels, buttons and pictures, and tests the last touch
 * against a node. The drawing helpers apply the layout scale themselves, so callers pass unscaled
 * numbers. What they return is a raw pointer to a node handed to the parent, to be dropped when
 * the parent's children are removed.
 */
#include "menus/corner_page.h"

#include <algorithm>

#include "app/game_state.h"
#include "app/layout.h"

namespace corner {

namespace {
constexpr const char* kButton = "corner_button.png";
const tw::Color3B kButtonInk{255, 255, 255};
}  // namespace

const tw::Color3B kInk{61, 31, 138};
const tw::Color3B kTabChosen{255, 193, 7};
const tw::Color3B kTabOther{92, 107, 192};
const tw::Color3B kWarn{229, 57, 53};

// The box is compared with `location` without conversion, so the node's parent must share its
// coordinates. The null test lets pages ask about buttons they did not build.
bool hits(const tw::Node* node) { return node && node->boundingBox().containsPoint(location); }

namespace {
// Room kept between a button's label and its ends.
constexpr float kButtonPadding = 12;
}  // namespace

tw::Label* addText(tw::Node* parent, const std::string& text, float size, tw::Vec2 at, float width,
                   tw::TextHAlignment align) {
    const float sx = layoutSx(), sy = layoutSy();
    auto label = tw::Label::createWithTTF(text, kFont, size, tw::Size(width, 0), align);
    label->setColor(kInk);
    label->setScale(sx, sy);
    label->setPosition(at.x * sx, at.y * sy);
    // The anchor decides which part of the text lies on at.x. Its 0.5 in y makes wrapped text grow
    // equally up and down from at.y.
    const float ax = align == tw::TextHAlignment::Left    ? 0.0f
                     : align == tw::TextHAlignment::Right ? 1.0f
                                                          : 0.5f;
    label->setAnchorPoint({ax, 0.5f});
    parent->addChild(label, 2);
    return label.get();
}

tw::Sprite* addButton(tw::Node* parent, const std::string& text, tw::Vec2 at, float width,
                      const std::string& other) {
    const float sx = layoutSx(), sy = layoutSy();
    auto button = tw::Sprite::create(kButton);
    const tw::Size natural = button->contentSize();
    // A picture 400 wide asked to be 200 gives 0.5, which the label's own scale of 2 cancels
    // below. A natural width of zero falls back to 1 rather than dividing by it.
    const float wide = natural.width > 0 ? width / natural.width : 1.0f;
    button->setScale(wide * sx, sy);
    button->setPosition(at.x * sx, at.y * sy);
    button->setColor(kTabOther);
    parent->addChild(button, 1);
    // A longer word than the button was made for takes smaller letters, never its edges.
    const float room = width - 2 * kButtonPadding;
    const float size = std::min(fittingFontSize(text, kFont, kTextSize, room),
                                fittingFontSize(other, kFont, kTextSize, room));
    auto label = tw::Label::createWithTTF(text, kFont, size);
    label->setColor(kButtonInk);
    // The label sits in the button's own units, so undo the button's stretch.
    label->setScale(1.0f / wide, 1.0f);
    label->setPosition(natural.width / 2, natural.height / 2);
    // The settings page takes children().front() as the label, so nothing may be added to the
    // button before it.
    button->addChild(label, 1);
    return button.get();
}

tw::Sprite* addPicture(tw::Node* parent, const std::string& picture, tw::Vec2 at) {
    const float sx = layoutSx(), sy = layoutSy();
    auto sprite = tw::Sprite::create(picture);
    sprite->setScale(sx, sy);
    sprite->setPosition(at.x * sx, at.y * sy);
    parent->addChild(sprite, 2);
    return sprite.get();
}

}  // namespace corner
