// The corner's progress page: a row per game of the game list, its name, "level 18 of 65" (or
// "12 levels done" for a game without an end), a bar filled by the share of its levels behind
// the child, and "Start over", which asks the corner to confirm through `onStartOver`.
#pragma once

#include <functional>
#include <vector>

#include "menus/corner_page.h"

class CornerProgressPage : public CornerPage {
public:
    // Where progress row `row` of `rows` sits (design units, the row's middle): the rows fill
    // the page from the top and close up as the list of games grows.
    static float progressRowY(int row, int rows);
    // The most games the page has room for: closer rows would run into each other.
    static constexpr int kMostRows = 8;

    void build(tw::Node* parent) override;
    bool touchBegan() override;
    std::vector<tw::Node*> buttons() const override;
    void forget() override;

    // Asked with the game index when its "Start over" is tapped.
    std::function<void(int)> onStartOver;

    // Whose progress the rows show (a slot, see children.h): the playing child's when the
    // corner opens; with two or more children a row of their animals above the games picks it.
    int shownChild() const { return shownChild_; }
    std::vector<tw::Sprite*> childAnimals;  // empty with one child
    std::vector<int> childSlots;

    // By game index.
    std::vector<tw::Label*> gameLabels;
    std::vector<tw::Label*> levelLabels;    // "level 18 of 65", "12 levels done"
    std::vector<tw::Sprite*> progressBars;  // the filled part, its x scale the share; or null
    std::vector<tw::Sprite*> startOverButtons;

private:
    void buildRow(tw::Node* parent, int game, float y);
    void buildChildren(tw::Node* parent);

    tw::Node* parent_ = nullptr;
    int shownChild_ = -1;
};
