// The corner's progress page: a row per game of the game list, its name, "level 18 of 65" (or
// "12 levels done" for a game without an end), a bar filled by the share of its levels behind
// the child, and "Start over", which asks the corner to confirm through `onStartOver`. Seven
// rows fill the page; a longer list goes on further pages, stepped through by the arrows
// below the rows ("1 / 2"), which show only then. With two or more children a row of their
// animals above the games chooses whose progress the page shows and whose game starts over.
#pragma once

#include <functional>
#include <vector>

#include "menus/corner_page.h"

class CornerProgressPage : public CornerPage {
public:
    static constexpr int kRowsPerPage = 7;
    // Where row `row` of a page sits (design units, the row's middle), from the top; below the
    // children's animals when `children` (the rows close up to keep seven to a page).
    static float rowY(int row, bool children = false);
    // How many pages `games` rows take (at least one).
    static int pageCount(int games);

    void build(tw::Node* parent) override;
    bool touchBegan() override;
    std::vector<tw::Node*> buttons() const override;
    void forget() override;

    // Shows the page of rows `index` (clamped to the pages there are).
    void showRows(int index);
    int rowsIndex() const { return rowsIndex_; }

    // Asked with the game index when its "Start over" is tapped.
    std::function<void(int)> onStartOver;

    // Whose progress the rows show (a slot, see children.h): the playing child's when the
    // corner opens; with two or more children a row of their animals above the games picks it.
    int shownChild() const { return shownChild_; }
    std::vector<tw::Sprite*> childAnimals;  // empty with one child
    std::vector<int> childSlots;

    // By game index; null for the games whose row is on another page.
    std::vector<tw::Label*> gameLabels;
    std::vector<tw::Label*> levelLabels;    // "level 18 of 65", "12 levels done"
    std::vector<tw::Sprite*> progressBars;  // the filled part, its x scale the share; or null
    std::vector<tw::Sprite*> startOverButtons;
    // Only while the games take more than one page.
    tw::Label* pageLabel = nullptr;  // "1 / 2"
    tw::Sprite* prevButton = nullptr;
    tw::Sprite* nextButton = nullptr;

private:
    void buildRow(int game, float y);
    void buildPaging(int pages);
    void buildChildren();

    tw::Node* parent_ = nullptr;
    int rowsIndex_ = 0;
    int shownChild_ = -1;
};
