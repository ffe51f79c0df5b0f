#include "menus/level_scene.h"

#include <algorithm>
#include <string>

#include "app/button_feel.h"
#include "app/game_progress.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/minigame_factory.h"
#include "app/texts.h"
#include "menus/main_screen.h"
#include "menus/screen_util.h"

namespace {
constexpr const char* kIconSound = "particle 2.mp3";
constexpr float kIconToGameSeconds = 1.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kMarkerSeconds = 0.5f;
constexpr int kIconsPerPage = 4;
}  // namespace

tw::RefPtr<tw::Scene> LevelScene::createScene() {
    auto scene = tw::Scene::create();
    auto layer = tw::makeRef<LevelScene>();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

namespace {

// What a game's frame and its first level show, the game played last first, so whichever the
// child picks opens with its pictures decoded.
std::vector<std::string> gamePicturesSoon() {
    std::vector<std::string> names = {"bg_panel_up.png", "p_sound_on.png", "p_sound_off.png"};
    const int games = gameCount();
    const int first = std::clamp(whichLevel, 0, std::max(games - 1, 0));
    for (int k = 0; k < games; ++k) {
        const int game = (first + k) % games;
        names.push_back(gameRecord(game).background);
        const MinigamePictures p = minigamePictures(game);
        names.insert(names.end(), p.need.begin(), p.need.end());
    }
    return names;
}

}  // namespace

std::vector<std::string> LevelScene::picturesSoon() {
    std::vector<std::string> names = {"lvl_bg.png",    "select_level.png", "back.png",
                                      "next_btn.png",  "pre_btn.png",      "n_round_back.png",
                                      "n_round_up.png"};
    for (int i = 0; i < gameCount(); ++i) names.push_back(gameRecord(i).icon);
    const std::vector<std::string> games = gamePicturesSoon();
    names.insert(names.end(), games.begin(), games.end());
    return names;
}

bool LevelScene::init() {
    if (!tw::Layer::init()) return false;
    const tw::Size win = layoutWinSize();
    const float sx = layoutSx(), sy = layoutSy();

    setKeyboardEnabled(true);
    // The screen that led here may have locked input for its way out.
    menus::setInputEnabled(true);
    levelUp = 0;

    const auto sprite = [this, sx, sy](const char* file, int z) {
        auto s = tw::Sprite::create(file);
        s->setScale(sx, sy);
        addChild(s, z);
        return s.get();
    };
    bgSprite = sprite("lvl_bg.png", 0);
    bgSprite->setPosition(win.width / 2, win.height / 2);
    titleSprite = sprite("select_level.png", 0);
    backButton = sprite("back.png", 5);
    nextButton = sprite("next_btn.png", 50);
    prevButton = sprite("pre_btn.png", 50);

    titleSprite->setPosition(win.width / 2, 1070);
    backButton->setPosition(50, 1070);
    nextButton->setPosition(703, 130);
    prevButton->setPosition(65, 130);

    // Pages of four, as many as the list needs: a game added after the shipped ones takes the
    // next free place.
    const int icons = std::max(gameCount(), 0);
    gameIcons.assign(static_cast<size_t>(icons), nullptr);
    for (int i = 0; i < icons; ++i) {
        gameIcons[i] = sprite(gameRecord(i).icon, 0);
        const int j = i % kIconsPerPage;
        gameIcons[i]->setPosition(j % 2 == 0 ? 200 : 568, j < 2 ? 780 : 400);
    }

    // The dots stay centred on the screen whatever their number.
    const int pages = std::max(1, (icons + kIconsPerPage - 1) / kIconsPerPage);
    pageDots.assign(static_cast<size_t>(pages), nullptr);
    for (int k = 0; k < pages; ++k) {
        pageDots[k] = sprite("n_round_back.png", 0);
        pageDots[k]->setPosition(384 - 25 * (pages - 1) + 50 * k, 150);
    }
    pageMarker = sprite("n_round_up.png", 50);

    // Open on the page of the game played last; an index past the list opens the last page.
    page_ = std::clamp(whichLevel / kIconsPerPage, 0, pages - 1);
    if (page_ == 0) prevButton->setOpacity(kOpacityDisabled);
    if (page_ == pages - 1) nextButton->setOpacity(kOpacityDisabled);
    for (int i = 0; i < icons; ++i) {
        const int away = i / kIconsPerPage - page_;
        if (away == 0) continue;
        gameIcons[i]->runAction(tw::moveBy(0, tw::Vec2(away * kDesignWidth * sx, 0)));
    }
    pageMarker->setPosition(pageDots[page_]->position());

    auto particles = tw::ParticleSystem::create("white_star.plist");
    particles->setPosition(kOffscreen * sx, kOffscreen * sy);
    particles->setScale(2 * sx, 2 * sy);
    addChild(particles, 1000);
    particles->stop();
    pickerParticles = particles;

    setScaleY(scaleY() * kPhoneSquash);
    bgSprite->setScaleY(bgSprite->scaleY() * kBackdropStretch);

    menus::listenToTouches(this);
    addFocusItems();
    // Every game's first pictures before anything else, whichever the child picks.
    for (int i = 0; i < gameCount(); ++i) prefetchMinigamePictures(i);
    tw::engine().textures().warmSoon(gamePicturesSoon());
    return true;
}

void LevelScene::addFocusItems() {
    const auto idle = [](tw::Sprite* node) {
        return [node] { return node->numberOfRunningActions() == 0; };
    };
    const auto enabledIdle = [](tw::Sprite* button) {
        return [button] {
            return button->opacity() == kOpacityFree && button->numberOfRunningActions() == 0;
        };
    };
    menus::addFocusItem(backButton, text("focus.back"), idle(backButton));
    const int icons = static_cast<int>(gameIcons.size());
    for (int i = 0; i < icons; ++i) {
        menus::addFocusItem(gameIcons[i], gameDisplayName(i), idle(gameIcons[i]));
    }
    menus::addFocusItem(prevButton, text("focus.previous_page"), enabledIdle(prevButton));
    menus::addFocusItem(nextButton, text("focus.next_page"), enabledIdle(nextButton));
    // Past the page's last icon in the arrow's direction the page turns, and the focus goes
    // to the icon on the same row that the child meets first on the new page.
    tw::engine().director().focus().setEdgeHandler(this, [this, icons](tw::FocusDirection d) {
        const bool forward = d == tw::FocusDirection::Right;
        if (!forward && d != tw::FocusDirection::Left) return false;
        tw::Sprite* button = forward ? nextButton : prevButton;
        if (button->opacity() != kOpacityFree || button->numberOfRunningActions() != 0)
            return false;
        int row = 0;
        for (int i = 0; i < icons; ++i) {
            if (gameIcons[i] == tw::engine().director().focus().focused())
                row = (i % kIconsPerPage) / 2;
        }
        slidePages(forward);
        const int first = page_ * kIconsPerPage;
        const int target = std::min(first + 2 * row + (forward ? 0 : 1), icons - 1);
        if (target >= 0) tw::engine().director().focus().setFocus(gameIcons[target]);
        return true;
    });
}

void LevelScene::playLvl() {
    if (whichLevel < 0 || whichLevel >= static_cast<int>(gameIcons.size())) return;
    if (!minigamePicturesReady(whichLevel)) {
        waitForPictures();
        return;
    }
    stopWaiting();
    // Touches stay off from here to the game, whether or not it had to wait.
    menus::setInputEnabled(false);
    tw::RefPtr<tw::Scene> game = createMinigameScene(whichLevel);
    // No game registered under the index (a program or test that registered none): back to a
    // fresh picker rather than a dead end.
    if (!game) game = LevelScene::createScene();
    tw::engine().director().replaceSceneWithFade(kSceneFadeSeconds, game);
}

// The icon keeps breathing to show the tap was heard; the picker takes touches again, so the
// child may go back or choose another game meanwhile.
void LevelScene::waitForPictures() {
    // Only the first check for a game starts the breathing; later checks just schedule the next
    // one, or a new endless action would pile up on the icon each time. The breathing icon counts
    // as busy, so another tap on it does nothing while the other icons still answer.
    if (waitingGame_ != whichLevel) {
        stopWaiting();
        waitingGame_ = whichLevel;
        tw::engine().log().event("picker",
                                 "waits for the pictures of game " + std::to_string(waitingGame_));
        const float sx = layoutSx(), sy = layoutSy();
        waitPulse_ = gameIcons[waitingGame_]->runAction(tw::repeatForever(
            tw::sequence(tw::scaleTo(0.4f, 1.08f * sx, 1.08f * sy), tw::scaleTo(0.4f, sx, sy))));
        menus::setInputEnabled(true);
    }
    scheduleOnce([this] { playLvl(); }, kPictureCheckSeconds);
}

void LevelScene::stopWaiting() {
    if (waitingGame_ < 0) return;
    tw::Sprite* icon = gameIcons[waitingGame_];
    // The breathing has to stop before the scale is set, since it may be caught anywhere up to
    // 1.08 times the normal size and would go on changing it.
    icon->stopAction(waitPulse_);
    waitPulse_ = nullptr;
    icon->setScale(layoutSx(), layoutSy());
    waitingGame_ = -1;
    // Drops the pending check, and every other timer of this layer with it. Callers that schedule
    // something must therefore do so after stopWaiting, as the icon tap does.
    unscheduleAll();
}

void LevelScene::onKeyReleased(int keyCode) {
    if (keyCode != tw::kKeyBack) return;
    stopWaiting();
    tw::engine().director().replaceScene(MainScreen::createScene());
}

void LevelScene::runPulse(tw::Sprite* button, bool pageButton) {
    const float sx = layoutSx(), sy = layoutSy();
    std::vector<tw::ActionPtr> steps;
    steps.push_back(pressPulse(0.2f, sx, sy));
    // Keeps a page button busy for 1.1 s, past the end of the 1.0 s slide.
    if (pageButton) steps.push_back(tw::delayTime(0.7f));
    button->runAction(tw::sequence(std::move(steps)));
}

void LevelScene::slidePages(bool forward) {
    // Callers check the pressed button is enabled, which it is only while a page lies that way.
    const int to = page_ + (forward ? 1 : -1);
    if (to < 0 || to >= pageCount()) return;
    page_ = to;
    // The waiting game slides away with its page: the child chose to look elsewhere.
    stopWaiting();
    tw::Sprite* pressed = forward ? nextButton : prevButton;
    tw::Sprite* other = forward ? prevButton : nextButton;
    playTapSound();
    runPulse(pressed, true);
    pageMarker->runAction(tw::moveTo(kMarkerSeconds, pageDots[page_]->position()));
    const float dx = (forward ? -kDesignWidth : kDesignWidth) * layoutSx();
    for (tw::Sprite* icon : gameIcons) icon->runAction(tw::moveBy(kSlideSeconds, {dx, 0}));
    other->setOpacity(kOpacityFree);
    if (page_ == (forward ? pageCount() - 1 : 0)) pressed->setOpacity(kOpacityDisabled);
}

bool LevelScene::onTouchBegan(const tw::Touch& touch) {
    storeLocation(*this, touch);
    const auto idleHit = [](tw::Sprite* node) {
        return node->boundingBox().containsPoint(location) && node->numberOfRunningActions() == 0;
    };
    const auto enabled = [](tw::Sprite* button) { return button->opacity() == kOpacityFree; };
    tw::Engine& eng = tw::engine();

    if (idleHit(backButton)) {
        stopWaiting();
        runPulse(backButton, false);
        playTapSound();
        auto menu = MainScreen::createScene();
        eng.director().replaceSceneWithFade(kSceneFadeSeconds, menu);
        menus::setInputEnabled(false);
    } else if (idleHit(nextButton) && enabled(nextButton)) {
        slidePages(true);
    } else if (idleHit(prevButton) && enabled(prevButton)) {
        slidePages(false);
    }

    for (int i = 0; i < static_cast<int>(gameIcons.size()); ++i) {
        tw::Sprite* icon = gameIcons[i];
        if (!idleHit(icon)) continue;
        stopWaiting();
        pickerParticles->setPosition(icon->position());
        pickerParticles->restart();
        playEffect(kIconSound);
        const float sx = layoutSx(), sy = layoutSy();
        icon->runAction(tw::sequence(tw::scaleTo(0.1f, 1.1f * sx, 1.1f * sy),
                                     tw::scaleTo(0.1f, sx, sy), tw::delayTime(0.5f)));
        whichLevel = i;
        menus::setInputEnabled(false);
        scheduleOnce([this] { playLvl(); }, kIconToGameSeconds);
    }
    return true;
}

void LevelScene::onTouchMoved(const tw::Touch& touch) { storeLocation(*this, touch); }
void LevelScene::onTouchEnded(const tw::Touch& touch) { storeLocation(*this, touch); }
