/*
 * Builds the yes-or-no question as one subtree above a layer, tests touches against its two
 * buttons and takes it down again. A game index of zero or more marks the question open, and the
 * node pointers are set for just that span. Reading an answer leaves the question up, so the
 * caller has to close it.
 */
#include "menus/corner_confirm.h"

#include <string>

#include "app/game_progress.h"
#include "app/layout.h"
#include "app/texts.h"

namespace {
using namespace corner;

// Over the page and its tabs.
constexpr int kConfirmZ = 100;
}  // namespace

void CornerConfirm::open(tw::Node* layer, int game, const std::string& childPicture) {
    // Closing first makes a second open() replace the question instead of stacking another veil on
    // it.
    close();
    game_ = game;
    const tw::Size win = layoutWinSize();
    const float sx = layoutSx(), sy = layoutSy();
    auto root = tw::Node::create();
    layer->addChild(root, kConfirmZ);
    node = root.get();
    auto veil = tw::Sprite::create("bg_blank.png");
    veil->setPosition(win.width / 2, win.height / 2);
    veil->setScale(sx, 2 * sy);
    root->addChild(veil, 0);
    auto box = tw::Sprite::create("gate_panel.png");
    box->setPosition(384 * sx, 520 * sy);
    box->setScale(sx, 0.6f * sy);
    root->addChild(box, 1);
    if (!childPicture.empty()) {
        auto animal = tw::Sprite::create(childPicture);
        animal->setPosition(384 * sx, 685 * sy);
        animal->setScale(0.5f * sx, 0.5f * sy);
        root->addChild(animal, 2);
        childAnimal = animal.get();
    }
    // The text sits 25 units lower when the animal is shown above it at 685.
    tw::Label* ask =
        addText(node, textWith("corner.confirm", {gameDisplayName(game)}), kTextSize + 4,
                {384, childPicture.empty() ? 610.0f : 585.0f}, 560, tw::TextHAlignment::Center);
    ask->setColor(kWarn);
    yesButton = addButton(node, text("corner.yes"), {250, 420}, 200);
    noButton = addButton(node, text("corner.no"), {518, 420}, 200);
    yesButton->setColor(kWarn);
    noButton->setColor(kTabOther);
}

void CornerConfirm::close() {
    if (node) node->removeFromParent();
    node = nullptr;
    // hits() is false for null, so touchBegan() answers None once the question is closed.
    yesButton = noButton = childAnimal = nullptr;
    game_ = -1;
}

CornerConfirm::Answer CornerConfirm::touchBegan() const {
    if (hits(yesButton)) return Answer::Yes;
    if (hits(noButton)) return Answer::No;
    return Answer::None;
}
