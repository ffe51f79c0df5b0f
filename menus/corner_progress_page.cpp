#include "menus/corner_progress_page.h"

#include <algorithm>
#include <string>

#include "app/button_feel.h"
#include "app/game_progress.h"
#include "app/game_state.h"
#include "app/layout.h"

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
    const size_t games = static_cast<size_t>(kGameCount);
    gameLabels.assign(games, nullptr);
    levelLabels.assign(games, nullptr);
    progressBars.assign(games, nullptr);
    startOverButtons.assign(games, nullptr);
    for (int g = 0; g < kGameCount; ++g) buildRow(parent, g, progressRowY(g, kGameCount));
}

void CornerProgressPage::buildRow(tw::Node* parent, int game, float y) {
    const size_t g = static_cast<size_t>(game);
    const GameProgress p = gameProgress(game, tw::engine().store());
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
    return {startOverButtons.begin(), startOverButtons.end()};
}

void CornerProgressPage::forget() {
    gameLabels.assign(gameLabels.size(), nullptr);
    levelLabels.assign(levelLabels.size(), nullptr);
    progressBars.assign(progressBars.size(), nullptr);
    startOverButtons.assign(startOverButtons.size(), nullptr);
}
