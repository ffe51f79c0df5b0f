/*
 * Manages the children on this device through four screens sharing one parent node: the list, the
 * animal choice, the name keyboard and the removal question. mode_ says which is up and subject_
 * which child's slot it concerns, with 0 standing for a child yet to be added. touchBegan() acts
 * on the store and calls show(), which sets this state and has rebuild() replace the whole screen.
 * The list is read from the store at each build, so a change must be stored before show() is
 * called.
 */
#include "menus/corner_children_page.h"

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/texts.h"
#include "menus/child_chooser.h"

namespace {
using namespace corner;

constexpr float kRowStep = 110;
constexpr float kAnimalX = 70;
constexpr float kNameX = 130;
constexpr float kRowPictureScale = 0.55f;
constexpr float kNameButtonX = 515;
constexpr float kNameWidth = 140;
constexpr float kRemoveX = 675;
constexpr float kRemoveWidth = 160;
constexpr float kAddY = 0;
constexpr int kChoiceColumns = 4;
constexpr float kChoiceStep = 170;
constexpr int kKeyColumns = 7;
constexpr float kKeyStep = 100;

const tw::Color3B kRemove{239, 108, 0};

tw::Sprite* addAnimal(tw::Node* parent, int animal, tw::Vec2 at, float scale) {
    const float sx = layoutSx(), sy = layoutSy();
    auto sprite = tw::Sprite::create(ChildChooser::pictureOf(animal));
    sprite->setPosition(at.x * sx, at.y * sy);
    sprite->setScale(scale * sx, scale * sy);
    // The local reference ends with this function, so the parent keeps the sprite alive; the
    // pointer returned is good until the parent drops it.
    parent->addChild(sprite, 1);
    return sprite.get();
}

int indexHit(const std::vector<tw::Sprite*>& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (hits(nodes[i])) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void CornerChildrenPage::build(tw::Node* parent) {
    parent_ = parent;
    // Nothing is cleared here: buildList() appends to the row vectors, so they must be empty, as
    // they are at first and after forget().
    mode_ = Mode::List;
    subject_ = 0;
    buildList();
}

void CornerChildrenPage::rebuild() {
    if (parent_ == nullptr) return;
    // Pointers go first, then the nodes they point to, so none is left dangling. Clearing is also
    // needed because the builders append, and because buttons of other modes must read as nullptr.
    clearNodes();
    parent_->removeAllChildren();
    switch (mode_) {
        case Mode::List:
            buildList();
            break;
        case Mode::Pictures:
            buildPictures();
            break;
        case Mode::Name:
            buildName();
            break;
        case Mode::Remove:
            buildRemove();
            break;
    }
}

void CornerChildrenPage::show(Mode mode, int subject) {
    mode_ = mode;
    subject_ = subject;
    // Typing begins from the stored name when a name is edited; in the other modes typed_ stays
    // empty. Letters not confirmed with the done key are lost here.
    typed_.clear();
    if (mode == Mode::Name) {
        for (const ChildRecord& child : listChildren(tw::engine().store())) {
            if (child.slot == subject) typed_ = child.name;
        }
    }
    rebuild();
}

bool CornerChildrenPage::leaveMode() {
    // False tells the caller that the list was already up and nothing was done; true means a
    // sub-screen was left for the list, with nothing stored.
    if (mode_ == Mode::List) return false;
    show(Mode::List, 0);
    return true;
}

void CornerChildrenPage::buildList() {
    const std::vector<ChildRecord> children = listChildren(tw::engine().store());
    for (size_t i = 0; i < children.size(); ++i) {
        const ChildRecord& child = children[i];
        const float y = kFirstRowY - kRowStep * static_cast<float>(i);
        rowSlots.push_back(child.slot);
        rowAnimals.push_back(addAnimal(parent_, child.animal, {kAnimalX, y}, kRowPictureScale));
        rowNames.push_back(addText(parent_,
                                   child.name.empty() ? text("children.no_name") : child.name,
                                   kTextSize, {kNameX, y}, 0, tw::TextHAlignment::Left));
        // The animal itself is the button that changes it.
        pictureButtons.push_back(rowAnimals.back());
        nameButtons.push_back(
            corner::addButton(parent_, text("children.name"), {kNameButtonX, y}, kNameWidth));
        // Slot 1 gets no remove button, but its nullptr is still pushed so that the row vectors
        // share an index. With slots 1 and 3 in the list, a hit at index 1 of removeButtons means
        // rowSlots[1], slot 3.
        tw::Sprite* remove = nullptr;
        if (child.slot != 1) {
            remove =
                corner::addButton(parent_, text("children.remove"), {kRemoveX, y}, kRemoveWidth);
            remove->setColor(kRemove);
        }
        removeButtons.push_back(remove);
    }
    // With the list full no button is made, and addChildButton stays nullptr.
    if (children.size() < static_cast<size_t>(kMaxChildren)) {
        addChildButton = corner::addButton(parent_, text("children.add"), {384, kAddY}, 300);
        addChildButton->setColor(kTabChosen);
    }
}

void CornerChildrenPage::buildPictures() {
    addText(parent_, subject_ == 0 ? text("children.pick_new") : text("children.pick"), kTextSize,
            {384, kFirstRowY}, 0, tw::TextHAlignment::Center);
    for (int a = 0; a < kAnimalCount; ++a) {
        // Rows fill from the left, and subtracting 1.5 centres the four columns on 384. Animal 5
        // falls in column 1, row 1, at x 299 and y 570. Its place in animalChoices is also the
        // animal number that touchBegan() stores.
        const int column = a % kChoiceColumns, row = a / kChoiceColumns;
        animalChoices.push_back(addAnimal(
            parent_, a,
            {384 + kChoiceStep * (static_cast<float>(column) - 1.5f), 740 - kChoiceStep * row},
            0.9f));
    }
    cancelButton = corner::addButton(parent_, text("children.cancel"), {384, 160}, kButtonWidth);
}

void CornerChildrenPage::buildName() {
    addText(parent_, text("children.name_ask"), kTextSize, {384, kFirstRowY}, 0,
            tw::TextHAlignment::Center);
    // The dash is for display; typed_ itself stays empty, and an empty name may be saved.
    nameLabel = addText(parent_, typed_.empty() ? "-" : typed_, kHeadingSize, {384, 800}, 0,
                        tw::TextHAlignment::Center);
    for (int k = 0; k < 26; ++k) {
        // Seven keys to a row put A to G on top and V to Z in the fourth row at y 380. Z ends up
        // at x 484, which leaves room for the delete key at 640.
        const int column = k % kKeyColumns, row = k / kKeyColumns;
        tw::Sprite* key = corner::addButton(
            parent_, std::string(1, static_cast<char>('A' + k)),
            {384 + kKeyStep * (static_cast<float>(column) - 3.0f), 680 - kKeyStep * row}, 88);
        letterKeys.push_back(key);
    }
    deleteKey = corner::addButton(parent_, text("children.delete"), {640, 380}, 160);
    doneKey = corner::addButton(parent_, text("children.done"), {384, 250}, kButtonWidth);
    doneKey->setColor(kTabChosen);
    cancelButton = corner::addButton(parent_, text("children.cancel"), {384, 140}, kButtonWidth);
}

void CornerChildrenPage::buildRemove() {
    for (const ChildRecord& child : listChildren(tw::engine().store())) {
        if (child.slot == subject_) addAnimal(parent_, child.animal, {384, 760}, 1.0f);
    }
    tw::Label* ask = addText(parent_, text("children.remove_ask"), kTextSize, {384, 580}, 600,
                             tw::TextHAlignment::Center);
    ask->setColor(kWarn);
    yesButton = corner::addButton(parent_, text("corner.yes"), {250, 420}, 200);
    yesButton->setColor(kWarn);
    noButton = corner::addButton(parent_, text("corner.no"), {518, 420}, 200);
}

bool CornerChildrenPage::touchBegan() {
    tw::KeyValueStore& store = tw::engine().store();
    // Checked before the switch because the three sub-screens share this way out. Whichever of the
    // two buttons the current screen lacks is nullptr here.
    if (mode_ != Mode::List && (hits(cancelButton) || hits(noButton))) {
        playTapSound();
        show(Mode::List, 0);
        return true;
    }
    switch (mode_) {
        case Mode::List: {
            if (hits(addChildButton)) {
                playTapSound();
                show(Mode::Pictures, 0);
                return true;
            }
            const std::pair<std::vector<tw::Sprite*>*, Mode> rows[] = {
                {&pictureButtons, Mode::Pictures},
                {&nameButtons, Mode::Name},
                {&removeButtons, Mode::Remove}};
            for (const auto& [buttons, mode] : rows) {
                const int row = indexHit(*buttons);
                if (row < 0) continue;
                playTapSound();
                // The slot is passed by value, which matters because show() empties rowSlots while
                // rebuilding. The sprites just tested are gone afterwards too, so the method
                // returns at once.
                show(mode, rowSlots[static_cast<size_t>(row)]);
                return true;
            }
            return false;
        }
        case Mode::Pictures: {
            const int animal = indexHit(animalChoices);
            if (animal < 0) return false;
            playTapSound();
            // Subject 0 came from the add button, so a new child is made with an empty name;
            // otherwise the animal of an existing child changes.
            if (subject_ == 0) {
                addChild(store, animal, "");
            } else {
                setChildAnimal(store, subject_, animal);
            }
            show(Mode::List, 0);
            return true;
        }
        case Mode::Name: {
            const int letter = indexHit(letterKeys);
            // A letter beyond the length limit matches no branch of this chain, and neither does
            // delete on an empty name. Both fall through to the tap sound and are claimed, with
            // the name unchanged. The last branch lets go of touches that hit no key.
            if (letter >= 0 && typed_.size() < static_cast<size_t>(kMaxChildNameLength)) {
                typed_ += static_cast<char>('A' + letter);
            } else if (hits(deleteKey) && !typed_.empty()) {
                typed_.pop_back();
            } else if (hits(doneKey)) {
                playTapSound();
                setChildName(store, subject_, typed_);
                show(Mode::List, 0);
                // Returning here is required: show() has set nameLabel to nullptr, and the code
                // below the chain writes to it.
                return true;
            } else if (letter < 0 && !hits(deleteKey)) {
                return false;
            }
            playTapSound();
            nameLabel->setString(typed_.empty() ? "-" : typed_);
            return true;
        }
        case Mode::Remove:
            if (!hits(yesButton)) return false;
            playTapSound();
            // Removal comes before show(), so the rebuilt list no longer has this child.
            removeChild(store, subject_);
            show(Mode::List, 0);
            return true;
    }
    return false;
}

std::vector<tw::Node*> CornerChildrenPage::buttons() const {
    std::vector<tw::Node*> out;
    const auto add = [&out](tw::Node* n) {
        if (n != nullptr) out.push_back(n);
    };
    // The row vectors have equal lengths, so rowSlots can bound all three. Whatever the current
    // mode did not build is empty or nullptr and drops out, as does the missing remove button of
    // slot 1.
    for (size_t i = 0; i < rowSlots.size(); ++i) {
        add(pictureButtons[i]);
        add(nameButtons[i]);
        add(removeButtons[i]);
    }
    add(addChildButton);
    for (tw::Sprite* a : animalChoices) add(a);
    for (tw::Sprite* k : letterKeys) add(k);
    add(deleteKey);
    add(doneKey);
    add(yesButton);
    add(noButton);
    add(cancelButton);
    return out;
}

void CornerChildrenPage::forget() {
    clearNodes();
    // Without a parent, rebuild() returns at once, so a later show() draws nothing until build()
    // supplies a new one.
    parent_ = nullptr;
    mode_ = Mode::List;
}

void CornerChildrenPage::clearNodes() {
    rowSlots.clear();
    rowAnimals.clear();
    rowNames.clear();
    pictureButtons.clear();
    nameButtons.clear();
    removeButtons.clear();
    animalChoices.clear();
    letterKeys.clear();
    addChildButton = deleteKey = doneKey = yesButton = noButton = cancelButton = nullptr;
    nameLabel = nullptr;
}
