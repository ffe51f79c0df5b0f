#include "menus/grown_ups_corner.h"

#include <algorithm>

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_progress.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/texts.h"
#include "menus/child_chooser.h"
#include "menus/main_screen.h"
#include "menus/screen_util.h"

namespace {
using namespace corner;

constexpr float kTabsY = 1010;
constexpr float kHeadingY = 1115;
// Over the backdrop, the back button and the tabs.
constexpr int kPageZ = 10;
// Room kept between the heading and the back button or the screen's edge.
constexpr float kTitleMargin = 8;

const char* const kTabNames[GrownUpsCorner::kPageCount] = {
    "corner.tab.progress", "corner.tab.settings", "corner.tab.about", "corner.tab.children"};
constexpr float kTabWidth = 180;
constexpr float kTabStep = 190;

}  // namespace

// The page is stored before init() runs, because init() ends by showing it. If init() fails, the
// scene comes back without the layer.
tw::RefPtr<tw::Scene> GrownUpsCorner::createScene(Page page) {
    auto scene = tw::Scene::create();
    auto layer = tw::makeRef<GrownUpsCorner>();
    layer->firstPage_ = page;
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool GrownUpsCorner::init() {
    if (!tw::Layer::init()) return false;
    const tw::Size win = layoutWinSize();
    const float sx = layoutSx(), sy = layoutSy();

    setKeyboardEnabled(true);
    // The main menu's gate led here by a fade, which takes no input of its own.
    menus::setInputEnabled(true);

    auto bg = tw::Sprite::create("lvl_bg.png");
    bg->setScale(sx, sy);
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, 0);
    bgSprite = bg;

    auto back = tw::Sprite::create("back.png");
    back->setScale(sx, sy);
    back->setPosition(60 * sx, kHeadingY * sy);
    addChild(back, 5);
    backButton = back;

    // Centred at x = 414, clear of the back button on its left and the screen's edge.
    const std::string title = text("corner.title");
    const float titleRoom =
        2 * std::min(414 - back->boundingBox().maxX() / sx, kDesignWidth - 414) - 2 * kTitleMargin;
    titleLabel = addText(this, title, fittingFontSize(title, kFont, kHeadingSize, titleRoom),
                         {414, kHeadingY}, 0, tw::TextHAlignment::Center);
    titleLabel->setAnchorPoint({0.5f, 0.5f});

    for (int t = 0; t < kPageCount; ++t) {
        tabButtons[t] =
            addButton(this, text(kTabNames[t]), {99.0f + kTabStep * t, kTabsY}, kTabWidth);
    }
    progress_.onStartOver = [this](int game) { openConfirm(game); };

    // The phone squash of every screen; the backdrop is stretched back over the whole screen.
    setScaleY(scaleY() * kPhoneSquash);
    bgSprite->setScaleY(bgSprite->scaleY() * kBackdropStretch);

    menus::listenToTouches(this);
    const auto unasked = [this] { return !confirm_.isOpen(); };
    menus::addFocusItem(backButton, text("focus.back"), unasked);
    for (int t = 0; t < kPageCount; ++t)
        menus::addFocusItem(tabButtons[t], text(kTabNames[t]), unasked);
    showPage(firstPage_);
    return true;
}

// A button's name is the text on it, else the picture it shows.
static std::string buttonName(const tw::Node* button) {
    for (const tw::RefPtr<tw::Node>& child : button->children()) {
        if (const auto* label = dynamic_cast<const tw::Label*>(child.get())) return label->string();
    }
    if (const auto* sprite = dynamic_cast<const tw::Sprite*>(button)) return sprite->textureName();
    return {};
}

CornerPage& GrownUpsCorner::pageObject(Page page) {
    switch (page) {
        case Page::Settings:
            return settings_;
        case Page::About:
            return about_;
        case Page::Children:
            return children_;
        case Page::Progress:
            break;
    }
    return progress_;
}

void GrownUpsCorner::showPage(Page page) {
    confirm_.close();
    if (pageNode) {
        pageObject(page_).forget();
        pageNode->removeFromParent();
    }
    page_ = page;
    auto node = tw::Node::create();
    addChild(node, kPageZ);
    pageNode = node.get();
    for (int t = 0; t < kPageCount; ++t) {
        tabButtons[t]->setColor(t == static_cast<int>(page) ? kTabChosen : kTabOther);
    }
    pageObject(page).build(pageNode);
    focusPageButtons();
}

// A page may build its buttons again (the progress page's rows, a page at a time), so they are
// registered after each build and each touch the page took.
void GrownUpsCorner::focusPageButtons() {
    // While the question is open only its answers are in play.
    for (tw::Node* button : pageObject(page_).buttons()) {
        if (button)
            menus::addFocusItem(button, buttonName(button), [this] { return !confirm_.isOpen(); });
    }
}

void GrownUpsCorner::openConfirm(int game) {
    // With several children the question shows whose game starts over.
    std::string picture;
    if (!progress_.childAnimals.empty()) {
        for (const ChildRecord& child : listChildren(tw::engine().store())) {
            if (child.slot == progress_.shownChild())
                picture = ChildChooser::pictureOf(child.animal);
        }
    }
    confirm_.open(this, game, picture);
    menus::addFocusItem(confirm_.yesButton, text("corner.yes"));
    menus::addFocusItem(confirm_.noButton, text("corner.no"));
    // No first: a key pressed by chance starts nothing over.
    tw::engine().director().focus().setFocus(confirm_.noButton);
}

void GrownUpsCorner::answerConfirm(CornerConfirm::Answer answer) {
    if (answer == CornerConfirm::Answer::Yes) {
        playTapSound();
        startGameOver(confirm_.game(), tw::engine().store(), progress_.shownChild());
        showPage(Page::Progress);
    } else if (answer == CornerConfirm::Answer::No) {
        playTapSound();
        confirm_.close();
    }
}

// Sets leaving_ first, so that touches and the back key do nothing more during the fade and the
// menu is not opened twice.
void GrownUpsCorner::backToMenu(bool fade) {
    leaving_ = true;
    tw::Director& director = tw::engine().director();
    if (fade) {
        director.replaceSceneWithFade(kSceneFadeSeconds, MainScreen::createScene());
    } else {
        director.replaceScene(MainScreen::createScene());
    }
}

bool GrownUpsCorner::onTouchBegan(const tw::Touch& touch) {
    storeLocation(*this, touch);
    if (leaving_) return true;
    if (confirm_.isOpen()) {
        answerConfirm(confirm_.touchBegan());
        return true;
    }
    if (hits(backButton)) {
        playTapSound();
        backToMenu(true);
        return true;
    }
    for (int t = 0; t < kPageCount; ++t) {
        if (hits(tabButtons[t])) {
            playTapSound();
            showPage(static_cast<Page>(t));
            return true;
        }
    }
    if (pageObject(page_).touchBegan()) focusPageButtons();
    return true;
}

// Keeps the shared touch point up to date while the finger moves; nothing on this screen reacts to
// a drag or a release.
void GrownUpsCorner::onTouchMoved(const tw::Touch& touch) { storeLocation(*this, touch); }
void GrownUpsCorner::onTouchEnded(const tw::Touch& touch) { storeLocation(*this, touch); }

void GrownUpsCorner::onKeyReleased(int keyCode) {
    if (keyCode != tw::kKeyBack || leaving_) return;
    if (confirm_.isOpen()) {
        confirm_.close();
        return;
    }
    if (page_ == Page::Children && children_.leaveMode()) return;
    backToMenu(false);
}
