#include "menus/corner_progress_page.h"

#include <algorithm>
#include <string>

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_progress.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "menus/child_chooser.h"

namespace {
using namespace corner;

constexpr const char* kBar = "corner_bar.png";
constexpr float kRowStep = 150;
// The lowest a progress row may sit: its bar and button still show on the page there.
constexpr float kLowestRowY = 0;
static_assert(kGameCount <= CornerProgressPage::kMostRows,
              "more games than progress rows: the corner's progress page needs pages");
constexpr float kBarWidth = 440;
// The name and level above the row's middle, the bar and button below it.
constexpr float kTextAbove = 28;
constexpr float kBarBelow = 30;
// With two or more children their animals take the top row and the games close up below.
constexpr float kChildrenRowY = 905;
constexpr float kChildrenRowDrop = 110;
constexpr float kChildStep = 90;
constexpr float kChildPictureScale = 0.5f;
constexpr uint8_t kOtherChildOpacity = 110;

const tw::Color3B kBarBack{224, 224, 224};
const tw::Color3B kBarFill{102, 187, 106};
const tw::Color3B kStartOver{239, 108, 0};

std::string levelText(const GameProgress& p) {
    if (p.levelCount == 0) {
        return std::to_string(p.level) + (p.level == 1 ? " level done" : " levels done");
    }
    return "level " + std::to_string(p.level) + " of " + std::to_string(p.levelCount);
}

tw::Sprite* addBar(tw::Node* parent, float y, float share, tw::Color3B color, int z) {
    const float sx = layoutSx(), sy = layoutSy();
    auto bar = tw::Sprite::create(kBar);
    const tw::Size natural = bar->contentSize();
    const float wide = natural.width > 0 ? kBarWidth / natural.width : 1.0f;
    bar->setAnchorPoint({0.0f, 0.5f});
    bar->setPosition(kLeft * sx, y * sy);
    bar->setScale(wide * share * sx, sy);
    bar->setColor(color);
    parent->addChild(bar, z);
    return bar.get();
}

}  // namespace

float CornerProgressPage::progressRowY(int row, int rows) {
    // Rows keep their full spacing while they fit and close up evenly when the list grows.
    const float step =
        rows < 2 ? kRowStep : std::min(kRowStep, (kFirstRowY - kLowestRowY) / (rows - 1));
    return kFirstRowY - step * row;
}

void CornerProgressPage::build(tw::Node* parent) {
    parent_ = parent;
    const size_t games = static_cast<size_t>(kGameCount);
    gameLabels.assign(games, nullptr);
    levelLabels.assign(games, nullptr);
    progressBars.assign(games, nullptr);
    startOverButtons.assign(games, nullptr);
    if (shownChild_ < 0 || !childExists(tw::engine().store(), shownChild_)) {
        shownChild_ = playingChild;
    }
    buildChildren(parent);
    if (childAnimals.empty()) {
        for (int g = 0; g < kGameCount; ++g) buildRow(parent, g, progressRowY(g, kGameCount));
        return;
    }
    // The same spacing rule over the room left below the children's row.
    const float top = progressRowY(0, kGameCount);
    const float drop = kChildrenRowDrop;
    for (int g = 0; g < kGameCount; ++g) {
        const float y = progressRowY(g, kGameCount);
        buildRow(parent, g, y - drop * (y - kLowestRowY) / (top - kLowestRowY));
    }
}

void CornerProgressPage::buildChildren(tw::Node* parent) {
    childAnimals.clear();
    childSlots.clear();
    const std::vector<ChildRecord> children = listChildren(tw::engine().store());
    if (children.size() < 2) return;
    const float sx = layoutSx(), sy = layoutSy();
    const float n = static_cast<float>(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        auto animal = tw::Sprite::create(ChildChooser::pictureOf(children[i].animal));
        animal->setPosition((384 + kChildStep * (static_cast<float>(i) - (n - 1) / 2)) * sx,
                            kChildrenRowY * sy);
        animal->setScale(kChildPictureScale * sx, kChildPictureScale * sy);
        animal->setOpacity(children[i].slot == shownChild_ ? 255 : kOtherChildOpacity);
        parent->addChild(animal, 1);
        childAnimals.push_back(animal.get());
        childSlots.push_back(children[i].slot);
    }
}

void CornerProgressPage::buildRow(tw::Node* parent, int game, float y) {
    const size_t g = static_cast<size_t>(game);
    const GameProgress p = gameProgress(game, tw::engine().store(), shownChild_);
    gameLabels[g] = addText(parent, gameDisplayName(game), kTextSize, {kLeft, y + kTextAbove}, 0,
                            tw::TextHAlignment::Left);
    levelLabels[g] = addText(parent, levelText(p), kTextSize, {kRight, y + kTextAbove}, 0,
                             tw::TextHAlignment::Right);
    if (p.levelCount > 0) {
        addBar(parent, y - kBarBelow, 1.0f, kBarBack, 1);
        // The share of the game's levels that lie behind the child.
        const float share = static_cast<float>(p.level - 1) / static_cast<float>(p.levelCount);
        progressBars[g] = addBar(parent, y - kBarBelow, share, kBarFill, 2);
    } else {
        addText(parent, "every level is new", kTextSize, {kLeft, y - kBarBelow}, 0,
                tw::TextHAlignment::Left);
    }
    startOverButtons[g] = addButton(parent, "Start over", {kButtonX, y - kBarBelow}, kButtonWidth);
    startOverButtons[g]->setColor(kStartOver);
}

bool CornerProgressPage::touchBegan() {
    for (size_t i = 0; i < childAnimals.size(); ++i) {
        if (hits(childAnimals[i]) && parent_ != nullptr) {
            playTapSound();
            shownChild_ = childSlots[i];
            forget();
            parent_->removeAllChildren();
            build(parent_);
            return true;
        }
    }
    for (size_t g = 0; g < startOverButtons.size(); ++g) {
        if (hits(startOverButtons[g])) {
            playTapSound();
            if (onStartOver) onStartOver(static_cast<int>(g));
            return true;
        }
    }
    return false;
}

std::vector<tw::Node*> CornerProgressPage::buttons() const {
    std::vector<tw::Node*> out(childAnimals.begin(), childAnimals.end());
    out.insert(out.end(), startOverButtons.begin(), startOverButtons.end());
    return out;
}

void CornerProgressPage::forget() {
    gameLabels.assign(gameLabels.size(), nullptr);
    levelLabels.assign(levelLabels.size(), nullptr);
    progressBars.assign(progressBars.size(), nullptr);
    startOverButtons.assign(startOverButtons.size(), nullptr);
    childAnimals.clear();
}
