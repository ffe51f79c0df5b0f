/*
 * Builds the celebration between two levels and chooses the scene that follows it. init puts every
 * node in place at once; timed actions then reveal the praise and the buttons, while a scheduled
 * call to keyBackStart ends the input lock. A button's running actions double as its state:
 * touches and focus items pass it over until its entrance or press pulse is done. A press goes
 * through pressButton, which shuts input off, and then either fades to the picker or enters
 * continueWhenReady, which checks again and again until the pictures are ready.
 */
#include "menus/level_complete.h"

#include <cstdio>

#include "app/button_feel.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/minigame_factory.h"
#include "app/texts.h"
#include "menus/level_scene.h"
#include "menus/screen_util.h"

namespace {
constexpr const char* kClapping = "clapping.mp3";
constexpr const char* kFont = "calibrib.ttf";
constexpr float kInputLockSeconds = 1.0f;
constexpr float kPraiseDelay = 0.5f;
constexpr float kButtonsDelay = 1.3f;
constexpr float kButtonStagger = 0.3f;
// Puts the praise and the buttons above the backdrop and the panel, which are both at 0.
constexpr int kLabelZ = 200;
// The share of the panel's width a praise may take.
constexpr float kPraiseWidthShare = 0.8f;
}  // namespace

tw::RefPtr<LevelComplete> LevelComplete::create() {
    auto layer = tw::makeRef<LevelComplete>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool LevelComplete::init() {
    if (!tw::Layer::init()) return false;
    const tw::Size win = layoutWinSize();
    const float sx = layoutSx(), sy = layoutSy();
    // One scale for both axes keeps the praise and the buttons in proportion where sx and sy
    // differ: 1.0 and 1.5 give 1.25.
    const float u = (sx + sy) / 2;

    levelUp = 0;
    playEffect(kClapping);
    // The layer's keys and the general input are two separate switches; keyBackStart must turn
    // both on again.
    setKeyboardEnabled(false);
    menus::setInputEnabled(false);
    scheduleOnce([this] { keyBackStart(); }, kInputLockSeconds);

    auto back = tw::Sprite::create("bg_blank.png");
    back->setPosition(win.width / 2, win.height / 2);
    // Twice the height still covers the screen under the game layer's squash.
    back->setScale(sx, 2 * sy);
    addChild(back, 0);
    backdrop = back;

    auto panel = tw::Sprite::create("level_up_pop.png");
    panel->setPosition(win.width / 2, 650 * sy);
    panel->setScale(sx, sy);
    addChild(panel, 0);
    popupPanel = panel;

    // Half the time "Well Done...", else one of the other two with equal chance.
    const char* text = kPraiseWellDone;
    float size = 70;
    if ((tw::random32() & 1u) != 0) {
        text = (tw::random32() & 1u) == 0 ? kPraiseCongratulations : kPraiseKeepPlaying;
        size = 65;
    }
    // On the panel with room to spare on either side, at its final scale u.
    const std::string words = ::text(text);
    // The font is fitted before scaling, hence the division by u: a panel 500 wide with sx 1.0 and
    // u 1.25 gives 500 * 0.8 / 1.25 = 320, which shows as 400.
    const float room = panel->contentSize().width * sx * kPraiseWidthShare / u;
    auto label =
        tw::Label::createWithTTF(words, kFont, fittingFontSize(words, kFont, size, room),
                                 tw::Size(0, 0), tw::TextHAlignment::Left, tw::TextVAlignment::Top);
    label->setPosition(win.width / 2, 580 * sy);
    label->setScale(0);
    addChild(label, kLabelZ);
    // The zero-length step jumps to three times the final size, from which the text shrinks into
    // place.
    label->runAction(
        tw::sequence(tw::delayTime(kPraiseDelay), tw::scaleTo(0, 3 * u), tw::scaleTo(0.1f, u)));
    label->setColor(tw::Color3B(0, 74, 125));
    praiseLabel = label;

    for (int i = 0; i < 2; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "com_btn_0%d.png", i);
        auto button = tw::Sprite::create(file);
        button->setScale(0);
        addChild(button, kLabelZ);
        // Button 0 appears after 1.3 + 0.3 = 1.6 s and settles at 1.7 s, button 1 at 1.9 and 2.0
        // s. The input lock ends earlier, at 1.0 s, so it is the running sequence that keeps them
        // from being pressed until they settle.
        button->runAction(tw::sequence(tw::delayTime(kButtonsDelay),
                                       tw::delayTime(static_cast<float>(i + 1) * kButtonStagger),
                                       tw::scaleTo(0, 3 * u), tw::scaleTo(0.1f, u)));
        choiceButtons[i] = button;
    }
    choiceButtons[0]->setPosition(264 * sx, 440 * sy);
    choiceButtons[1]->setPosition(504 * sx, 440 * sy);

    menus::listenToTouches(this);
    // The returned test runs whenever it is asked, not now, and matches the idle condition in
    // onTouchBegan, so focus and touch agree on when a button is free.
    const auto idle = [](tw::Sprite* button) {
        return [button] { return button->numberOfRunningActions() == 0; };
    };
    menus::addFocusItem(choiceButtons[0], ::text("focus.games"), idle(choiceButtons[0]));
    menus::addFocusItem(choiceButtons[1], ::text("focus.next_level"), idle(choiceButtons[1]));
    return true;
}

void LevelComplete::keyBackStart() {
    setKeyboardEnabled(true);
    menus::setInputEnabled(true);
}

void LevelComplete::onKeyReleased(int keyCode) {
    if (keyCode != tw::kKeyBack) return;
    // Keeps a second release of the key from replacing the scene again.
    setKeyboardEnabled(false);
    tw::engine().director().replaceScene(LevelScene::createScene());
}

void LevelComplete::pressButton(tw::Sprite* button) {
    const float u = (layoutSx() + layoutSy()) / 2;
    playTapSound();
    // The trailing second keeps the button busy after its pulse, so the idle tests go on refusing
    // it.
    button->runAction(tw::sequence(pressPulse(0.2f, u, u), tw::delayTime(1.0f)));
    menus::setInputEnabled(false);
}

bool LevelComplete::onTouchBegan(const tw::Touch& touch) {
    storeLocation(*this, touch);
    // Reads the shared location, so storeLocation has to run first.
    const auto idleHit = [](tw::Sprite* button) {
        return button->boundingBox().containsPoint(location) &&
               button->numberOfRunningActions() == 0;
    };
    tw::Director& director = tw::engine().director();
    if (idleHit(choiceButtons[0])) {
        pressButton(choiceButtons[0]);
        director.replaceSceneWithFade(kSceneFadeSeconds, LevelScene::createScene());
    } else if (idleHit(choiceButtons[1])) {
        levelUp = 0;
        pressButton(choiceButtons[1]);
        continueWhenReady();
    }
    return true;
}

// The next level's pictures were asked for when the game opened, so this hardly ever waits.
void LevelComplete::continueWhenReady() {
    if (!minigamePicturesReady(whichLevel)) {
        // Input stays off from pressButton while this repeats, and whichLevel is read afresh at
        // each check.
        scheduleOnce([this] { continueWhenReady(); }, kPictureCheckSeconds);
        return;
    }
    tw::RefPtr<tw::Scene> game = createMinigameScene(whichLevel);
    // No game registered under the index: to the picker rather than a dead end.
    if (!game) game = LevelScene::createScene();
    tw::engine().director().replaceSceneWithFade(kSceneFadeSeconds, game);
}

void LevelComplete::onTouchMoved(const tw::Touch& touch) { storeLocation(*this, touch); }
void LevelComplete::onTouchEnded(const tw::Touch& touch) { storeLocation(*this, touch); }
