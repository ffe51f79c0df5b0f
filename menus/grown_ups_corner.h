// The grown-ups' corner: a screen for parents, reached only through the parental gate of the
// main menu. Three pages, chosen by the tabs at the top, each a class of its own:
//   Progress  each game's level and progress bar, and "Start over" (CornerProgressPage)
//   Settings  sound effects, music and spoken words, each on or off (CornerSettingsPage)
//   About     the version, the credits and the licence texts, a page at a time
//             (CornerAboutPage)
//   Children  who plays on this device: add, rename, new picture, remove (CornerChildrenPage)
// "Start over" asks first (CornerConfirm); Yes writes the first level of the game for the child
// whose progress is shown.
// Like the picker it squashes its layer for the phone layout and lays out in design units.
// The back button fades to the main menu; the Back key closes an open confirmation, or else
// goes to the main menu at once.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/tarnwick_engine.h"
#include "menus/corner_about_page.h"
#include "menus/corner_children_page.h"
#include "menus/corner_confirm.h"
#include "menus/corner_page.h"
#include "menus/corner_progress_page.h"
#include "menus/corner_settings_page.h"

class GrownUpsCorner : public tw::Layer {
public:
    enum class Page { Progress, Settings, About, Children };
    static constexpr int kPageCount = 4;

    static tw::RefPtr<tw::Scene> createScene(Page page = Page::Progress);
    bool init() override;
    std::string className() const override { return "GrownUpsCorner"; }
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(const tw::Touch& touch);
    void onTouchMoved(const tw::Touch& touch);
    void onTouchEnded(const tw::Touch& touch);

    void showPage(Page page);
    Page page() const { return page_; }
    CornerProgressPage& progress() { return progress_; }
    CornerSettingsPage& settings() { return settings_; }
    CornerAboutPage& about() { return about_; }
    CornerChildrenPage& children() { return children_; }
    CornerConfirm& confirm() { return confirm_; }

    tw::Sprite* bgSprite = nullptr;
    tw::Sprite* backButton = nullptr;
    tw::Label* titleLabel = nullptr;
    std::array<tw::Sprite*, kPageCount> tabButtons{};  // by Page
    // The shown page's nodes all hang under pageNode, made anew for each page.
    tw::Node* pageNode = nullptr;

private:
    CornerPage& pageObject(Page page);
    void openConfirm(int game);
    void answerConfirm(CornerConfirm::Answer answer);
    void backToMenu(bool fade);
    void focusPageButtons();

    CornerProgressPage progress_;
    CornerSettingsPage settings_;
    CornerAboutPage about_;
    CornerChildrenPage children_;
    CornerConfirm confirm_;
    Page page_ = Page::Progress;
    Page firstPage_ = Page::Progress;
    bool leaving_ = false;
};
