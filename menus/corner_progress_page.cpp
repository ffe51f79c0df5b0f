/*
 * Draws one page of game rows for one child and rebuilds all of it whenever the page of rows or
 * the child changes. build() only remembers the parent; showRows() clears it, settles which rows
 * and which child to show, then adds the animals, the rows and the arrows in that order. The
 * vectors for games are indexed by game over the whole list, not by row, so a tap's index is the
 * game's index on any page.
 */
#include "menus/corner_progress_page.h"

#include <algorithm>
#include <string>

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_progress.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/minigame_factory.h"
#include "app/texts.h"
#include "menus/child_chooser.h"

namespace {
using namespace corner;

constexpr const char* kBar = "corner_bar.png";
constexpr float kRowStep = 150;
constexpr float kBarWidth = 440;
// The name and level above the row's middle, the bar and button below it.
constexpr float kTextAbove = 28;
constexpr float kBarBelow = 30;
// With two or more children their animals take the top row and the games close up below,
// the last row of a page where it was.
constexpr float kChildrenRowY = 905;
constexpr float kChildrenRowDrop = 110;
// Row 6 sits at 900 - 150 * 6 = 0 in both layouts. With the animals shown, row 0 drops to 790 and
// the step becomes 790 / 6, about 131.7, which brings the last row back to 0.
constexpr float kLastRowY = kFirstRowY - kRowStep * (CornerProgressPage::kRowsPerPage - 1);
constexpr float kChildrenRowStep =
    (kFirstRowY - kChildrenRowDrop - kLastRowY) / (CornerProgressPage::kRowsPerPage - 1);
constexpr float kChildStep = 90;
constexpr float kChildPictureScale = 0.5f;
constexpr uint8_t kOtherChildOpacity = 110;

const tw::Color3B kBarBack{224, 224, 224};
const tw::Color3B kBarFill{102, 187, 106};
const tw::Color3B kStartOver{239, 108, 0};

// A levelCount of 0 means the game has no end, and `level` is then shown as the number of levels
// done, with its own text for exactly one. Otherwise `level` is the one the child is at, out of
// levelCount.
std::string levelText(const GameProgress& p) {
    if (p.levelCount == 0) {
        return textWith(p.level == 1 ? "corner.level_done" : "corner.levels_done",
                        {std::to_string(p.level)});
    }
    return textWith("corner.level_of", {std::to_string(p.level), std::to_string(p.levelCount)});
}

tw::Sprite* addBar(tw::Node* parent, float y, float share, tw::Color3B color, int z) {
    const float sx = layoutSx(), sy = layoutSy();
    auto bar = tw::Sprite::create(kBar);
    const tw::Size natural = bar->contentSize();
    const float wide = natural.width > 0 ? kBarWidth / natural.width : 1.0f;
    // Anchored at its left end, the bar shrinks towards kLeft as the share falls, so the filled
    // part lines up with the full-length one behind it.
    bar->setAnchorPoint({0.0f, 0.5f});
    bar->setPosition(kLeft * sx, y * sy);
    bar->setScale(wide * share * sx, sy);
    bar->setColor(color);
    parent->addChild(bar, z);
    return bar.get();
}

}  // namespace

float CornerProgressPage::rowY(int row, bool children) {
    if (children) return kFirstRowY - kChildrenRowDrop - kChildrenRowStep * row;
    return kFirstRowY - kRowStep * row;
}

int CornerProgressPage::pageCount(int games) {
    // Rounds up: 8 games give (8 + 6) / 7 = 2 pages, 14 still give 2. The separate case matters
    // for an empty list, where the division would give 0 and showRows() would clamp to an upper
    // bound of -1.
    return games <= kRowsPerPage ? 1 : (games + kRowsPerPage - 1) / kRowsPerPage;
}

void CornerProgressPage::build(tw::Node* parent) {
    parent_ = parent;
    showRows(rowsIndex_);
}

void CornerProgressPage::showRows(int index) {
    // Before the first build() there is no parent to draw under, so the call does nothing and
    // leaves the index as it was.
    if (parent_ == nullptr) return;
    parent_->removeAllChildren();
    // The nodes have just been removed, so their pointers are dropped before anything below can
    // read them.
    forget();
    const int games = gameCount();
    const int pages = pageCount(games);
    rowsIndex_ = std::clamp(index, 0, pages - 1);
    const size_t count = static_cast<size_t>(games);
    gameLabels.assign(count, nullptr);
    levelLabels.assign(count, nullptr);
    progressBars.assign(count, nullptr);
    startOverButtons.assign(count, nullptr);
    // The chosen child is kept from one build to the next as long as its slot still exists. The
    // initial -1 and the slot of a removed child both fall back to the playing child. This must be
    // settled before buildChildren(), which highlights the chosen animal, and buildRow(), which
    // reads that child's progress.
    if (shownChild_ < 0 || !childExists(tw::engine().store(), shownChild_)) {
        shownChild_ = playingChild;
    }
    // The rows depend on this having run: whether childAnimals is empty decides which spacing
    // rowY() uses.
    buildChildren();
    const bool children = !childAnimals.empty();
    const int first = rowsIndex_ * kRowsPerPage;
    for (int g = first; g < std::min(games, first + kRowsPerPage); ++g)
        buildRow(g, rowY(g - first, children));
    if (pages > 1) buildPaging(pages);
}

void CornerProgressPage::buildChildren() {
    childAnimals.clear();
    childSlots.clear();
    const std::vector<ChildRecord> children = listChildren(tw::engine().store());
    // A single child leaves both vectors empty, which is how showRows() knows to use the full row
    // spacing.
    if (children.size() < 2) return;
    const float sx = layoutSx(), sy = layoutSy();
    const float n = static_cast<float>(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        auto animal = tw::Sprite::create(ChildChooser::pictureOf(children[i].animal));
        // Centres the row on 384 whatever the number of children: two stand at 339 and 429, three
        // at 294, 384 and 474.
        animal->setPosition((384 + kChildStep * (static_cast<float>(i) - (n - 1) / 2)) * sx,
                            kChildrenRowY * sy);
        animal->setScale(kChildPictureScale * sx, kChildPictureScale * sy);
        animal->setOpacity(children[i].slot == shownChild_ ? 255 : kOtherChildOpacity);
        parent_->addChild(animal, 1);
        childAnimals.push_back(animal.get());
        // Pushed together with the animal, so index i means the same child in both vectors;
        // touchBegan() relies on it.
        childSlots.push_back(children[i].slot);
    }
}

void CornerProgressPage::buildRow(int game, float y) {
    const size_t g = static_cast<size_t>(game);
    const GameProgress p = gameProgress(game, tw::engine().store(), shownChild_);
    gameLabels[g] = addText(parent_, gameDisplayName(game), kTextSize, {kLeft, y + kTextAbove}, 0,
                            tw::TextHAlignment::Left);
    levelLabels[g] = addText(parent_, levelText(p), kTextSize, {kRight, y + kTextAbove}, 0,
                             tw::TextHAlignment::Right);
    // Without an end there is no share to draw, so a line of text takes the bar's place and
    // progressBars[g] stays null.
    if (p.levelCount > 0) {
        addBar(parent_, y - kBarBelow, 1.0f, kBarBack, 1);
        // The share of the game's levels that lie behind the child.
        const float share = static_cast<float>(p.level - 1) / static_cast<float>(p.levelCount);
        // At level 18 of 65 the share is 17 / 65, about 0.26, or some 115 of the bar's 440 units.
        // Level 1 gives an empty bar, and the last level still leaves one level's share unfilled.
        progressBars[g] = addBar(parent_, y - kBarBelow, share, kBarFill, 2);
    } else {
        addText(parent_, text("corner.every_level_new"), kTextSize, {kLeft, y - kBarBelow}, 0,
                tw::TextHAlignment::Left);
    }
    startOverButtons[g] =
        addButton(parent_, text("corner.start_over"), {kButtonX, y - kBarBelow}, kButtonWidth);
    startOverButtons[g]->setColor(kStartOver);
}

void CornerProgressPage::buildPaging(int pages) {
    pageLabel = addText(parent_, std::to_string(rowsIndex_ + 1) + " / " + std::to_string(pages),
                        kTextSize, {384, kFooterY}, 0, tw::TextHAlignment::Center);
    prevButton = addPicture(parent_, "pre_btn.png", {80, kFooterY});
    nextButton = addPicture(parent_, "next_btn.png", {688, kFooterY});
    // Both arrows stay in place and the one with nowhere to go is dimmed. touchBegan() repeats
    // these two conditions, so keep them in step.
    prevButton->setOpacity(rowsIndex_ > 0 ? kOpacityFree : kOpacityDisabled);
    nextButton->setOpacity(rowsIndex_ + 1 < pages ? kOpacityFree : kOpacityDisabled);
}

bool CornerProgressPage::touchBegan() {
    for (size_t i = 0; i < childAnimals.size(); ++i) {
        if (hits(childAnimals[i])) {
            playTapSound();
            shownChild_ = childSlots[i];
            // showRows() empties and refills childAnimals, the vector this loop walks, so the
            // return must follow at once.
            showRows(rowsIndex_);
            return true;
        }
    }
    // Games on other pages have null entries here, which hits() turns down.
    for (size_t g = 0; g < startOverButtons.size(); ++g) {
        if (hits(startOverButtons[g])) {
            playTapSound();
            // The touch counts as taken even when no callback is set. Nothing is reset here; the
            // callback gets only the game, and shownChild() tells whose it is.
            if (onStartOver) onStartOver(static_cast<int>(g));
            return true;
        }
    }
    const int pages = pageCount(gameCount());
    if (hits(prevButton) && rowsIndex_ > 0) {
        playTapSound();
        showRows(rowsIndex_ - 1);
        return true;
    }
    if (hits(nextButton) && rowsIndex_ + 1 < pages) {
        playTapSound();
        showRows(rowsIndex_ + 1);
        return true;
    }
    return false;
}

std::vector<tw::Node*> CornerProgressPage::buttons() const {
    std::vector<tw::Node*> out(childAnimals.begin(), childAnimals.end());
    for (tw::Sprite* button : startOverButtons) {
        if (button != nullptr) out.push_back(button);
    }
    // buildPaging() creates both arrows together, so testing one is enough for the pair.
    if (prevButton != nullptr) out.insert(out.end(), {prevButton, nextButton});
    return out;
}

void CornerProgressPage::forget() {
    // The vectors keep their length and lose only their pointers, so indexing by game stays valid.
    // rowsIndex_ and shownChild_ are left alone, which lets the next build() come back to the same
    // rows and child.
    gameLabels.assign(gameLabels.size(), nullptr);
    levelLabels.assign(levelLabels.size(), nullptr);
    progressBars.assign(progressBars.size(), nullptr);
    startOverButtons.assign(startOverButtons.size(), nullptr);
    pageLabel = nullptr;
    prevButton = nextButton = nullptr;
    childAnimals.clear();
}
