// The grown-ups' corner: a screen for parents, reached only through the parental gate of the
// main menu. Three pages, chosen by the tabs at the top:
//   Progress  each game's level and how far that is through the game, as a bar, from the
//             store; "Start over" per game, after a confirmation, writes its first level
//   Settings  sound effects, music and spoken words, each on or off, in the store
//   About     the version, the credits and the licence texts of the pictures, font and sounds
//             (the asset file "licences.txt"), a page at a time
// Like the picker it squashes its layer for the phone layout and lays out in design units.
// The back button fades to the main menu; the Back key closes an open confirmation, or else
// goes to the main menu at once.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "engine/core/tarnwick_engine.h"

class GrownUpsCorner : public tw::Layer {
public:
    enum class Page { Progress, Settings, About };
    static constexpr int kSettingCount = 3;  // effects, music, voice

    static tw::RefPtr<tw::Scene> createScene(Page page = Page::Progress);
    bool init() override;
    std::string className() const override { return "GrownUpsCorner"; }
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(const tw::Touch& touch);
    void onTouchMoved(const tw::Touch& touch);
    void onTouchEnded(const tw::Touch& touch);

    // The most games the progress page has room for: closer rows would run into each other.
    static constexpr int kMostProgressRows = 8;
    // Where progress row `row` of `rows` sits (design units, the row's middle): the rows fill
    // the page from the top and close up as the list of games grows.
    static float progressRowY(int row, int rows);

    void showPage(Page page);
    Page page() const { return page_; }
    // The About page's pages of text, and the one shown.
    const std::vector<std::string>& aboutPages() const { return aboutPages_; }
    int aboutPageIndex() const { return aboutIndex_; }
    // The game a confirmation asks about, or -1 when none is open.
    int confirmingGame() const { return confirmGame_; }

    tw::Sprite* bgSprite = nullptr;
    tw::Sprite* backButton = nullptr;
    tw::Label* titleLabel = nullptr;
    std::array<tw::Sprite*, 3> tabButtons{};  // by Page
    // The page's nodes all hang under pageNode, made anew for each page.
    tw::Node* pageNode = nullptr;
    // Progress: per game index.
    std::array<tw::Label*, kGameCount> gameLabels{};
    std::array<tw::Label*, kGameCount> levelLabels{};  // "level 18 of 65", "12 levels done"
    std::array<tw::Sprite*, kGameCount>
        progressBars{};  // the filled part; its x scale is the share
    std::array<tw::Sprite*, kGameCount> startOverButtons{};
    // Settings: effects, music, voice.
    std::array<tw::Sprite*, kSettingCount> switchButtons{};
    std::array<tw::Label*, kSettingCount> switchLabels{};
    // About.
    tw::Label* aboutLabel = nullptr;
    tw::Label* aboutPageLabel = nullptr;
    tw::Sprite* prevButton = nullptr;
    tw::Sprite* nextButton = nullptr;
    // The confirmation of "Start over", over the page.
    tw::Node* confirmNode = nullptr;
    tw::Sprite* yesButton = nullptr;
    tw::Sprite* noButton = nullptr;

private:
    tw::Sprite* addButton(tw::Node* parent, const std::string& text, tw::Vec2 at, float width);
    tw::Label* addText(tw::Node* parent, const std::string& text, float size, tw::Vec2 at,
                       float width, tw::TextHAlignment align);
    void buildProgress();
    void buildSettings();
    void buildAbout();
    void showAboutPage(int index);
    void openConfirm(int game);
    void closeConfirm();
    void toggleSetting(int which);
    void loadAboutPages();
    void backToMenu(bool fade);

    Page page_ = Page::Progress;
    Page firstPage_ = Page::Progress;
    std::vector<std::string> aboutPages_;
    int aboutIndex_ = 0;
    int confirmGame_ = -1;
    bool leaving_ = false;
};

// The text of the About page's first page: the version and the credits.
std::string cornerCreditsText();
// Splits `text` into pages of at most `maxLines` lines as a label of `fontSize` and `width`
// lays them out: paragraphs (blank-line separated) are joined into flowing text first, keeping
// list items and headings on lines of their own.
std::vector<std::string> paginateText(const std::string& text, const std::string& fontFile,
                                      float fontSize, float width, int maxLines);
