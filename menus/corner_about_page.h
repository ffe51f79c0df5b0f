// The corner's about page: the version and the credits, then the licence texts of the pictures,
// font and sounds (the asset file "licences.txt"), laid out a page at a time with arrows to
// step through them.
#pragma once

#include <string>
#include <vector>

#include "menus/corner_page.h"

class CornerAboutPage : public CornerPage {
public:
    void build(tw::Node* parent) override;
    bool touchBegan() override;
    std::vector<tw::Node*> buttons() const override;
    void forget() override;

    // The pages of text (read once, at the first build), and the one shown.
    const std::vector<std::string>& pages() const { return pages_; }
    int pageIndex() const { return index_; }
    void showPage(int index);

    tw::Label* textLabel = nullptr;
    tw::Label* pageLabel = nullptr;  // "2 / 9"
    tw::Sprite* prevButton = nullptr;
    tw::Sprite* nextButton = nullptr;

private:
    void loadPages();

    std::vector<std::string> pages_;
    int index_ = 0;
};

// The text of the About page's first page: the version and the credits.
std::string cornerCreditsText();
// Splits `text` into pages of at most `maxLines` lines as a label of `fontSize` and `width`
// lays them out: paragraphs (blank-line separated) are joined into flowing text first, keeping
// list items and headings on lines of their own.
std::vector<std::string> paginateText(const std::string& text, const std::string& fontFile,
                                      float fontSize, float width, int maxLines);
