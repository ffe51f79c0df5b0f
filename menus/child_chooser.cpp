/*
 * Lets a child pick who plays from a row of animals opened over the menu. init() builds the corner
 * animal, backdrop and hidden row once; open() and close() then switch their visibility. A touch
 * has two halves joined by pressed_: onTouchBegan() notes the animal under the finger, and
 * onTouchEnded() switches child when the finger lifts from that same animal. showPlayer() fits the
 * corner picture and the row's sizes to playingChild, so it must run after a switch.
 */
#include "menus/child_chooser.h"

#include <algorithm>
#include <cctype>

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/sound_settings.h"

namespace {
// Top left, where the grown-ups' button in the top right has its mirror image.
constexpr float kCornerX = 62;
constexpr float kCornerY = 976;
constexpr float kCornerPictureScale = 0.55f;
constexpr float kRowY = 512;
constexpr float kRowWidth = 720;
constexpr float kMaxStep = 180;
constexpr float kPictureSize = 150;  // the catalogue's small pictures
// The child playing now stands out a little in the row.
constexpr float kPlayerGrowth = 1.2f;
}  // namespace

tw::RefPtr<ChildChooser> ChildChooser::create() {
    if (listChildren(tw::engine().store()).size() < 2) return nullptr;
    auto chooser = tw::makeRef<ChildChooser>();
    if (!chooser->init()) return nullptr;
    return chooser;
}

std::string ChildChooser::pictureOf(int animal) {
    // The file name carries the word number from kAnimals, not the index. An index out of range
    // falls back to the first or last animal instead of reading past the table.
    const int k = std::clamp(animal, 0, kAnimalCount - 1);
    return "small_" + std::to_string(kAnimals[k].word) + ".png";
}

std::string ChildChooser::clipFor(int animal, const std::string& name) {
    if (!name.empty()) {
        // The name page types capitals while clips are looked up in lower case: ANNA becomes
        // names/anna.mp3. The cast to unsigned char is needed because tolower is undefined for
        // negative characters.
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string clip = "names/" + lower + ".mp3";
        if (tw::engine().textures().exists(clip)) return clip;
    }
    const int k = std::clamp(animal, 0, kAnimalCount - 1);
    return "voice/word_" + std::to_string(kAnimals[k].word) + ".mp3";
}

bool ChildChooser::init() {
    if (!tw::Layer::init()) return false;
    const tw::Size win = layoutWinSize();
    const float sx = layoutSx(), sy = layoutSy();

    auto corner = tw::Sprite::create(pictureOf(0));
    corner->setPosition(kCornerX * sx, kCornerY * sy);
    corner->setScale(kCornerPictureScale * sx, kCornerPictureScale * sy * Scale_XY);
    addChild(corner, 1);
    cornerAnimal = corner;

    auto veil = tw::Sprite::create("bg_blank.png");
    veil->setPosition(win.width / 2, win.height / 2);
    veil->setScale(sx, 2 * sy);
    veil->setVisible(false);
    addChild(veil, 2);
    backdrop = veil;

    const std::vector<ChildRecord> children = listChildren(tw::engine().store());
    const int n = static_cast<int>(children.size());
    // Up to four children stand 180 apart; from five on the row is squeezed into 720, so six stand
    // 120 apart. A picture fills 0.85 of its step: 0.85 * 120 / 150 gives a scale of 0.68.
    const float step = std::min(kMaxStep, kRowWidth / static_cast<float>(n));
    const float picture = 0.85f * step / kPictureSize;
    rowScale_ = picture;
    for (int i = 0; i < n; ++i) {
        auto animal = tw::Sprite::create(pictureOf(children[i].animal));
        animal->setPosition((384 + step * (static_cast<float>(i) - (n - 1) / 2.0f)) * sx,
                            kRowY * sy);
        animal->setScale(picture * sx, picture * sy * Scale_XY);
        animal->setVisible(false);
        addChild(animal, 3);
        // animals and slots are filled together and share an index, which animalAt() returns and
        // slots turns into a child.
        animals.push_back(animal.get());
        slots.push_back(children[i].slot);
    }
    showPlayer();

    tw::TouchListener listener;
    listener.onTouchBegan = [this](const tw::Touch& t) { return onTouchBegan(t); };
    listener.onTouchEnded = [this](const tw::Touch& t) { onTouchEnded(t); };
    listener.onTouchCancelled = [this](const tw::Touch&) { pressed_ = -1; };
    // The corner animal and, while open, the whole row take their touches from the menu.
    listener.swallowTouches = true;
    tw::engine().director().eventDispatcher().addTouchListener(this, std::move(listener));
    return true;
}

void ChildChooser::showPlayer() {
    for (const ChildRecord& child : listChildren(tw::engine().store())) {
        if (child.slot == playingChild) cornerAnimal->setTexture(pictureOf(child.animal));
    }
    const float sx = layoutSx(), sy = layoutSy();
    // Sizes start from rowScale_, not from the sprite's present scale, so repeated calls do not
    // enlarge the player further.
    for (size_t i = 0; i < animals.size(); ++i) {
        const float scale = rowScale_ * (slots[i] == playingChild ? kPlayerGrowth : 1.0f);
        animals[i]->setScale(scale * sx, scale * sy * Scale_XY);
    }
}

void ChildChooser::open() {
    if (isOpen_) return;
    isOpen_ = true;
    // The finger that tapped the corner is still down; with pressed_ at -1 its lift cannot choose
    // an animal, even one it slid onto.
    pressed_ = -1;
    backdrop->setVisible(true);
    for (tw::Sprite* animal : animals) animal->setVisible(true);
    tw::engine().log().event("children", "open");
}

void ChildChooser::close() {
    if (!isOpen_) return;
    isOpen_ = false;
    pressed_ = -1;
    backdrop->setVisible(false);
    for (tw::Sprite* animal : animals) animal->setVisible(false);
    tw::engine().log().event("children", "closed");
}

int ChildChooser::animalAt(tw::Vec2 p) const {
    for (size_t i = 0; i < animals.size(); ++i) {
        if (animals[i]->boundingBox().containsPoint(p)) return static_cast<int>(i);
    }
    return -1;
}

bool ChildChooser::onTouchBegan(const tw::Touch& touch) {
    storeLocation(*this, touch);
    if (!isOpen_) {
        if (!cornerAnimal->boundingBox().containsPoint(location)) return false;
        playTapSound();
        open();
        return true;
    }
    pressed_ = animalAt(location);
    if (pressed_ < 0) {
        // The touch is still claimed, so a tap beside the row closes it without also reaching the
        // menu.
        close();
        return true;
    }
    if (SFX && isVoiceOn()) {
        const std::vector<ChildRecord> children = listChildren(tw::engine().store());
        for (const ChildRecord& child : children) {
            if (child.slot == slots[pressed_]) {
                tw::engine().audio().playVoice(clipFor(child.animal, child.name));
            }
        }
    }
    return true;
}

void ChildChooser::onTouchEnded(const tw::Touch& touch) {
    storeLocation(*this, touch);
    const int lifted = isOpen_ ? animalAt(location) : -1;
    const int pressed = pressed_;
    pressed_ = -1;
    // The first test matters when both are -1, as after a tap that closed the row: they are equal
    // but name no animal.
    if (lifted < 0 || lifted != pressed) return;
    // The order counts: showPlayer() needs the new player in place, and the callback comes last,
    // when the row is closed and the corner up to date.
    switchToChild(tw::engine().store(), slots[lifted]);
    showPlayer();
    close();
    if (onChosen_) onChosen_();
}
