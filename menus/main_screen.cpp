/*
 * Builds the animated main menu and turns each tap into a scene change, a sound flip or an opening
 * of the parental gate. The init method locks the whole event dispatch, adds the pictures step by
 * step with their entry and idle animations, and leaves a 1.0 s timer to lift the lock. After that
 * a finger going down is tested against the buttons in onTouchBegan. Play goes on to the picker by
 * itself, while the more-games, rate and corner buttons hand the gate a callback that runs only
 * once its question is answered. A button's opacity is the shared sign of whether it takes a tap,
 * read by touches and focus items alike.
 */
#include "menus/main_screen.h"

#include <cstdio>

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/settings.h"
#include "app/sound_settings.h"
#include "app/texts.h"
#include "menus/child_chooser.h"
#include "menus/grown_ups_corner.h"
#include "menus/level_scene.h"
#include "menus/parental_gate.h"
#include "menus/screen_util.h"
#include "services/review_service.h"
#include "services/service_bridge.h"

namespace {
constexpr const char* kSoundOn = "sound_on_button.png";
constexpr const char* kSoundOff = "sound_off_button.png";
constexpr const char* kPlaySound = "particle 2.mp3";
constexpr float kInputLockSeconds = 1.0f;
constexpr float kPlayToPickerSeconds = 0.3f;
constexpr int kGateZ = 5000;
// The chooser lies above the menu and its particles (z 1000) but below the gate at 5000, the same
// order in which the Back key closes them.
constexpr int kChooserZ = 4000;
// The grown-ups' corner button: small, in the top right corner, away from everything a child
// plays with.
constexpr float kCornerButtonX = 722;
constexpr float kCornerButtonY = 992;

// Where a menu object stands, and the point of its picture that is put there. Scaling and turning
// work about that point: with anchor (0.5, 0) an object swells upward from its base, and with
// (0.23, 0.75) the second one sways about a point in its upper left part.
struct MenuObject {
    tw::Vec2 position;
    tw::Vec2 anchor;
};
constexpr MenuObject kMenuObjects[5] = {
    {{569.5f, 306.0f}, {0.5f, 0.0f}}, {{60.5f, 530.5f}, {0.23f, 0.75f}},
    {{446.0f, 324.5f}, {0.5f, 0.0f}}, {{125.5f, 285.0f}, {0.5f, 0.0f}},
    {{651.0f, 95.0f}, {0.5f, 0.0f}},
};
}  // namespace

// A layer whose init fails is left out, so the caller then gets an empty scene rather than a null
// one.
tw::RefPtr<tw::Scene> MainScreen::createScene() {
    auto scene = tw::Scene::create();
    auto layer = tw::makeRef<MainScreen>();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

float MainScreen::menuScaleX() const { return layoutSx(); }
float MainScreen::menuScaleY() const { return layoutSy() * Scale_XY; }

// These names repeat the ones the add... steps load, so a picture changed there has to be changed
// here too. Both sound pictures are listed because a tap can swap one for the other at once.
std::vector<std::string> MainScreen::picturesSoon() {
    std::vector<std::string> names = {"main_bg.png"};
    for (int i = 0; i < 5; ++i) names.push_back("main_obj_" + std::to_string(i + 1) + ".png");
    const std::vector<std::string> rest = {
        "title_android.png", "play_button.png",      "play_button_ani.png", kSoundOn,
        kSoundOff,           "more_game_button.png", "rateus_button.png",   "grown_ups_button.png"};
    names.insert(names.end(), rest.begin(), rest.end());
    const std::vector<std::string> gate = ParentalGate::pictures();
    names.insert(names.end(), gate.begin(), gate.end());
    return names;
}

bool MainScreen::init() {
    if (!tw::Layer::init()) return false;
    setKeyboardEnabled(false);
    // This turns off the dispatcher itself, not just this layer, so nothing hears a key or a touch
    // until keyBackStart runs.
    menus::setInputEnabled(false);
    scheduleOnce([this] { keyBackStart(); }, kInputLockSeconds);
    // Another window or tab may have removed the child who was playing here.
    forgetRemovedPlayer(tw::engine().store());

    // The order matters beyond drawing: addSideButtons moves the sound button that addSoundButton
    // made, and addFocusItems further down needs all five buttons to exist.
    addBackground();
    addMenuObjects();
    addSoundButton();
    addTitleAndPlay();
    addSideButtons();
    addParticles();
    addCornerAndGate();

    menus::listenToTouches(this);
    addFocusItems();
    // The play button leads to the picker, so its pictures are asked for while the menu is still
    // showing.
    tw::engine().textures().warmSoon(LevelScene::picturesSoon());
    return true;
}

void MainScreen::addFocusItems() {
    // Wraps a button in a test that runs anew at each question, so a focus item is available under
    // the same opacity rule as a finger's tap.
    const auto ready = [](tw::Sprite* button) { return [button] { return isReady(button); }; };
    menus::addFocusItem(cornerButton, text("focus.corner"), ready(cornerButton));
    menus::addFocusItem(soundButton, text("focus.sound"), ready(soundButton));
    menus::addFocusItem(playButton, text("focus.play"), ready(playButton));
    menus::addFocusItem(moreButton, text("focus.more_games"), ready(moreButton));
    menus::addFocusItem(rateButton, text("focus.rate"), ready(rateButton));
}

void MainScreen::addBackground() {
    const tw::Size win = layoutWinSize();
    auto bg = tw::Sprite::create("main_bg.png");
    // The background takes the plain layout scale, without the Scale_XY factor the other pictures
    // get in their height.
    bg->setScale(layoutSx(), layoutSy());
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, 0);
    bgSprite = bg;
}

void MainScreen::addMenuObjects() {
    const float sx = layoutSx(), sy = layoutSy();
    const float mx = menuScaleX(), my = menuScaleY();
    // A slow breath: swell by 3 % and back, forever.
    const auto breathe = [sx, sy, mx, my] {
        // Makes a new action at each call, since three objects (i = 0, 2 and 3) each run their
        // own. Both ends carry Scale_XY in the height, so the proportions hold through the breath.
        return tw::repeatForever(tw::sequence(tw::scaleTo(1.0f, 1.03f * sx, 1.03f * sy * Scale_XY),
                                              tw::scaleTo(1.0f, mx, my)));
    };
    for (int i = 0; i < 5; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "main_obj_%d.png", i + 1);
        auto obj = tw::Sprite::create(file);
        obj->setScale(mx, my);
        addChild(obj, 0);
        menuObjects[i] = obj;
        obj->setAnchorPoint(kMenuObjects[i].anchor);
        if (i == 1) {
            // One sway takes 4 x 0.3 = 1.2 s and ends upright, then rests 1.0 s: a cycle of 2.2 s.
            // The last object, i = 4, gets no action and stands still.
            obj->runAction(tw::repeatForever(
                tw::sequence(tw::rotateTo(0.3f, 5), tw::rotateTo(0.3f, 0), tw::rotateTo(0.3f, -5),
                             tw::rotateTo(0.3f, 0), tw::delayTime(1.0f))));
        } else if (i != 4) {
            // The breathing objects start one after the other: after i seconds.
            obj->runAction(menus::thenRun(static_cast<float>(i), obj.get(), breathe));
        }
    }
    for (int i = 0; i < 5; ++i) menuObjects[i]->setPosition(kMenuObjects[i].position);
}

// The button gets no position here; addSideButtons sets its start and slides it in.
void MainScreen::addSoundButton() {
    auto sound = tw::Sprite::create(SFX ? kSoundOn : kSoundOff);
    applySoundVolumes();
    sound->setScale(menuScaleX(), menuScaleY());
    addChild(sound, 0);
    soundButton = sound;
}

void MainScreen::addTitleAndPlay() {
    const float sx = layoutSx(), sy = layoutSy();
    const float mx = menuScaleX(), my = menuScaleY();
    // The swell-and-rest loop of the title and the play button.
    const auto pulse = [sx, sy, mx, my] {
        // One round lasts 3 s: 1 s up by 5 %, 1 s back, 1 s of rest. The title runs it
        // bounce-eased, the play button as it is.
        return tw::sequence(tw::scaleTo(1.0f, 1.05f * sx, 1.05f * sy * Scale_XY),
                            tw::scaleTo(1.0f, mx, my), tw::delayTime(1.0f));
    };

    auto title = tw::Sprite::create("title_android.png");
    title->setScale(mx, my);
    addChild(title, 1);
    titleSprite = title;
    title->setPosition(384, 1500);
    // The title lands 2.0 s after the start and the play button at 1.5 + 1.0 = 2.5 s, so both are
    // still moving when the input lock ends at 1.0 s.
    title->runAction(tw::sequence(tw::delayTime(1.0f), tw::moveTo(1.0f, tw::Vec2(384, 850)),
                                  menus::thenRun(0.0f, title.get(), [pulse] {
                                      return tw::repeatForever(tw::easeBounceInOut(pulse()));
                                  })));

    auto play = tw::Sprite::create("play_button.png");
    play->setScale(mx, my);
    addChild(play, 1);
    playButton = play;
    play->setPosition(950, 512);
    play->runAction(tw::sequence(
        tw::delayTime(1.5f), tw::moveTo(1.0f, tw::Vec2(384, 512)),
        menus::thenRun(0.0f, play.get(), [pulse] { return tw::repeatForever(pulse()); })));

    auto glow = tw::Sprite::create("play_button_ani.png");
    // The glow is a child of the button, so it is centred in the button's own unscaled size and
    // keeps scale 1: the button's scale, pulse and slide carry over to it.
    const tw::Size playSize = play->contentSize();
    glow->setPosition(playSize.width / 2, playSize.height / 2);
    glow->setScale(1.0f);
    play->addChild(glow, play->localZOrder() - 2);
    playGlow = glow;
    glow->runAction(tw::repeatForever(tw::rotateBy(3.0f, 360)));
}

void MainScreen::addSideButtons() {
    const float sy = layoutSy();
    const float mx = menuScaleX(), my = menuScaleY();
    auto more = tw::Sprite::create("more_game_button.png");
    more->setScale(mx, my);
    addChild(more, 1);
    moreButton = more;
    auto rate = tw::Sprite::create("rateus_button.png");
    rate->setScale(mx, my);
    addChild(rate, 0);
    rateButton = rate;

    // A hop cycle: wait, then two small hops on the spot, the whole cycle bounce-eased.
    const auto hops = [sy](float wait) {
        return [sy, wait] {
            return tw::repeatForever(tw::easeBounceInOut(
                tw::sequence(tw::delayTime(wait), tw::jumpBy(2.0f, tw::Vec2(0, 0), 5 * sy, 2))));
        };
    };
    // Slides a button by an offset from its start, then begins its endless idle action. The
    // resting place is start plus offset: the rate button goes from (340, -100) by (0, 300) to
    // (340, 200), arriving at 2.1 + 1.0 = 3.1 s. Changing a start without its offset moves the
    // resting place too.
    const auto arrive = [](tw::Sprite* button, tw::Vec2 start, float delay, tw::Vec2 by,
                           std::function<tw::ActionPtr()> idle) {
        button->setPosition(start);
        button->runAction(tw::sequence(tw::delayTime(delay), tw::moveBy(1.0f, by),
                                       menus::thenRun(0.0f, button, std::move(idle))));
    };
    // The sound button, made earlier, slides in with the other two.
    arrive(rateButton, {340, -100}, 2.1f, {0, 300}, hops(5.0f));
    arrive(soundButton, {-100, 630}, 2.3f, {150, 0}, hops(4.0f));
    arrive(moreButton, {868, 630}, 2.3f, {-150, 0}, hops(4.0f));
}

void MainScreen::addParticles() {
    auto particles = tw::ParticleSystem::create("white_star.plist");
    particles->setPosition(384, 512);
    particles->setScale(layoutSx(), layoutSy());
    addChild(particles, 1000);
    // Stopped at once so that no stars show until a tap on play restarts them.
    particles->stop();
    menuParticles = particles;
}

void MainScreen::addCornerAndGate() {
    auto corner = tw::Sprite::create("grown_ups_button.png");
    corner->setScale(menuScaleX(), menuScaleY());
    corner->setPosition(kCornerButtonX, kCornerButtonY);
    addChild(corner, 1);
    cornerButton = corner;

    // With no chooser to show, the pointer stays null, which is why onKeyReleased tests it first.
    if (auto children = ChildChooser::create()) {
        addChild(children, kChooserZ);
        chooser = children.get();
        // The chosen child's own sound setting shows on the sound button.
        chooser->setOnChosen([this] { soundButton->setTexture(SFX ? kSoundOn : kSoundOff); });
    }

    auto parentalGate = ParentalGate::create();
    addChild(parentalGate, kGateZ);
    gate = parentalGate;
}

void MainScreen::keyBackStart() {
    setKeyboardEnabled(true);
    menus::setInputEnabled(true);
}

void MainScreen::newGame() {
    tw::engine().director().replaceSceneWithFade(kSceneFadeSeconds, LevelScene::createScene());
}

// One press undoes one thing, topmost first: the gate, then the chooser, and only with both closed
// the exit prompt.
void MainScreen::onKeyReleased(int keyCode) {
    if (keyCode != tw::kKeyBack) return;
    if (gate->isOpen()) {
        gate->close();
        return;
    }
    if (chooser != nullptr && chooser->isOpen()) {
        chooser->close();
        return;
    }
    ServiceBridge::exitGame();
}

// Called by the gate after it has closed and hidden itself, so a scene change here starts from a
// closed gate.
void MainScreen::moreGamesPassed() {
    const std::string& url = gameSettings().storeUrl;
    if (!url.empty()) {
        ServiceBridge::MoreGameLink(url);
        return;
    }
    tw::engine().director().replaceSceneWithFade(kSceneFadeSeconds, GrownUpsCorner::createScene());
}

void MainScreen::ratePassed() {
    // The review address only decides the branch; it is not handed to the review service.
    if (!gameSettings().reviewUrl.empty()) {
        ReviewService::show(true);
        return;
    }
    tw::engine().director().replaceSceneWithFade(
        kSceneFadeSeconds, GrownUpsCorner::createScene(GrownUpsCorner::Page::About));
}

// Opacity doubles as the busy flag: only the exact value kOpacityFree counts as ready, so any fade
// put on a button also makes it deaf to taps.
bool MainScreen::isReady(const tw::Sprite* button) { return button->opacity() == kOpacityFree; }

void MainScreen::runPress(tw::Sprite* button) {
    const float mx = menuScaleX(), my = menuScaleY();
    button->runAction(busyPulse(mx, my));
}

// The picture follows the state that flipSoundButton returns, so no copy of the setting is kept
// here.
void MainScreen::toggleSound() {
    runPress(soundButton);
    // The sound alone: music and words a grown-up switched off stay off.
    soundButton->setTexture(flipSoundButton() ? kSoundOn : kSoundOff);
}

bool MainScreen::onTouchBegan(const tw::Touch& touch) {
    // Must come first, because the hit test below reads the shared location this stores.
    storeLocation(*this, touch);
    // The open gate has the touch already; nothing of the menu reacts under it.
    if (gate->isOpen()) return true;
    const auto hit = [](tw::Sprite* button) {
        return button->boundingBox().containsPoint(location) && isReady(button);
    };
    // Buttons act as the finger goes down, not when it lifts. The chain lets one touch set off at
    // most one button; where two overlap, the earlier test wins.
    if (hit(playButton)) {
        runPress(playButton);
        menuParticles->restart();
        playEffect(kPlaySound);
        // The short wait lets the stars and the sound begin before the fade. The press started
        // above keeps a second tap from scheduling another scene change meanwhile.
        scheduleOnce([this] { newGame(); }, kPlayToPickerSeconds);
    } else if (hit(soundButton)) {
        toggleSound();
    } else if (hit(moreButton)) {
        playTapSound();
        runPress(moreButton);
        // The gate was closed when this touch reached it and let it pass, so the tap that opens it
        // is not taken for a wrong key.
        gate->open([this] { moreGamesPassed(); });
    } else if (hit(rateButton)) {
        playTapSound();
        runPress(rateButton);
        gate->open([this] { ratePassed(); });
    } else if (hit(cornerButton)) {
        playTapSound();
        runPress(cornerButton);
        gate->open([] {
            tw::engine().director().replaceSceneWithFade(kSceneFadeSeconds,
                                                         GrownUpsCorner::createScene());
        });
    }
    return true;
}

// Moves and lifts set off nothing in the menu; they only keep the shared location up to date.
void MainScreen::onTouchMoved(const tw::Touch& touch) { storeLocation(*this, touch); }
void MainScreen::onTouchEnded(const tw::Touch& touch) { storeLocation(*this, touch); }
