// The corner's children page: a row per child (its animal, its name or "no name", "Name" and,
// for all but the first child, "Remove"), and "Add a child" while there are fewer than eight.
// "Add a child" and a tap on a child's animal show the twelve animals to pick from (a new
// child is made the moment its picture is tapped); "Name" shows letter keys, "Delete" and
// "Done"; "Remove" asks first ("Yes" removes, keeping the store aside once). Each change is
// saved at once; every other part of the page is built again from the store.
#pragma once

#include <string>
#include <vector>

#include "menus/corner_page.h"

class CornerChildrenPage : public CornerPage {
public:
    enum class Mode { List, Pictures, Name, Remove };

    void build(tw::Node* parent) override;
    bool touchBegan() override;
    std::vector<tw::Node*> buttons() const override;
    void forget() override;

    Mode mode() const { return mode_; }
    // The child the picture, name or removal is for; 0 for a child yet to be added.
    int subject() const { return subject_; }
    const std::string& typedName() const { return typed_; }

    // The list: by row, in listChildren's order, with the slot each row stands for.
    std::vector<int> rowSlots;
    std::vector<tw::Sprite*> rowAnimals;
    std::vector<tw::Label*> rowNames;
    std::vector<tw::Sprite*> pictureButtons;  // the row's animals: a tap picks another
    std::vector<tw::Sprite*> nameButtons;
    std::vector<tw::Sprite*> removeButtons;  // null for the first child
    tw::Sprite* addChildButton = nullptr;    // null with eight children
    // Picking a picture: one per animal of kAnimals.
    std::vector<tw::Sprite*> animalChoices;
    // Typing a name: one key per letter A to Z, then Delete and Done.
    std::vector<tw::Sprite*> letterKeys;
    tw::Sprite* deleteKey = nullptr;
    tw::Sprite* doneKey = nullptr;
    tw::Label* nameLabel = nullptr;
    // The removal's question.
    tw::Sprite* yesButton = nullptr;
    tw::Sprite* noButton = nullptr;
    // Back to the list from a picture, name or removal.
    tw::Sprite* cancelButton = nullptr;

    // Back to the list (the Back key while picking, typing or asking).
    bool leaveMode();

private:
    void clearNodes();
    void rebuild();
    void buildList();
    void buildPictures();
    void buildName();
    void buildRemove();
    void show(Mode mode, int subject);

    tw::Node* parent_ = nullptr;
    Mode mode_ = Mode::List;
    int subject_ = 0;
    std::string typed_;
};
