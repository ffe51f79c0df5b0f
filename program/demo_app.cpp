/*
 * Runs two small screens that lead to each other. The host gets a DemoApp from createDemoApp; its
 * launch hook prepares the director, starts the music and runs the first screen. A tap on the
 * button there plays a short press animation whose last step fades to the second screen, and Back
 * on the second returns to the first without a fade. Each screen is a layer that fills itself in
 * init, and each switch builds a new scene, so no state passes between them.
 */
#include "program/demo_app.h"

#include "engine/core/tarnwick_engine.h"

namespace demo {

namespace {

// Both screens are laid out in these units, with the origin at the bottom left. DemoApp sets them
// as the design resolution.
constexpr float kDesignWidth = 768.0f;
constexpr float kDesignHeight = 1024.0f;
constexpr float kFadeSeconds = 1.0f;
// Opacity 254 marks the button busy while its press animation runs.
constexpr uint8_t kBusy = 254;

class DemoSecondScreen;

class DemoScreen : public tw::Layer {
public:
    static tw::RefPtr<tw::Scene> createScene();
    bool init() override;
    std::string className() const override { return "DemoScreen"; }
    void onKeyReleased(int keyCode) override;

private:
    bool touchBegan(const tw::Touch& touch);
    // Borrowed: the layer's child list keeps the sprite alive. init sets it before it registers
    // the touch listener, so touchBegan can use it without a null check.
    tw::Sprite* button_ = nullptr;
};

class DemoSecondScreen : public tw::Layer {
public:
    static tw::RefPtr<tw::Scene> createScene();
    bool init() override;
    std::string className() const override { return "DemoSecondScreen"; }
    void onKeyReleased(int keyCode) override;
};

// Shared by both screens. When init fails the caller still gets a scene, just without the layer,
// and never a null pointer.
template <class Screen>
tw::RefPtr<tw::Scene> makeScene() {
    auto scene = tw::Scene::create();
    auto layer = tw::makeRef<Screen>();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

tw::RefPtr<tw::Scene> DemoScreen::createScene() { return makeScene<DemoScreen>(); }
tw::RefPtr<tw::Scene> DemoSecondScreen::createScene() { return makeScene<DemoSecondScreen>(); }

bool DemoScreen::init() {
    if (!tw::Layer::init()) return false;
    const tw::Size win = tw::engine().director().winSize();

    auto background = tw::Sprite::create("main_bg.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, -1);

    // A sprite that rocks back and forth for ever.
    auto toy = tw::Sprite::create("main_obj_1.png");
    toy->setPosition(win.width / 2, 620);
    // The angles are absolute, so the first half second turns the toy 12 degrees from upright and
    // each later one swings it 24, from one side to the other.
    toy->runAction(
        tw::repeatForever(tw::sequence(tw::rotateTo(0.5f, 12.0f), tw::rotateTo(0.5f, -12.0f))));
    addChild(toy);

    auto title = tw::Label::createWithTTF("Tarnwick", "calibrib.ttf", 72);
    title->setPosition(win.width / 2, 880);
    title->setColor(tw::Color3B(255, 220, 60));
    title->enableShadow(tw::Color4B(0, 0, 0, 160), tw::Size(3, -3), 0);
    addChild(title);

    auto burst = tw::ParticleSystem::create("white_star.plist");
    burst->setPosition(win.width / 2, 620);
    addChild(burst, 1);
    // The burst is short; start it again every two seconds so the screen stays lively.
    tw::ParticleSystem* stars = burst.get();
    // The lambda holds a plain pointer because the action belongs to the burst itself: a RefPtr in
    // this endless action would make the burst keep itself alive. The pointer is good for as long
    // as the action runs.
    burst->runAction(tw::repeatForever(
        tw::sequence(tw::delayTime(2.0f), tw::callFunc([stars] { stars->restart(); }))));

    auto button = tw::Sprite::create("play_button.png");
    button->setPosition(kButtonX, kButtonY);
    addChild(button, 2);
    button_ = button.get();

    setKeyboardEnabled(true);
    tw::TouchListener listener;
    listener.onTouchBegan = [this](const tw::Touch& t) { return touchBegan(t); };
    tw::engine().director().eventDispatcher().addTouchListener(this, listener);
    // Keys too: Tab shows the focus ring on the button, Enter taps it.
    tw::Focusable item;
    item.name = "Play";
    tw::engine().director().focus().addItem(button_, item);
    return true;
}

bool DemoScreen::touchBegan(const tw::Touch& touch) {
    // boundingBox is in the coordinates of the button's parent, which is this layer, so the touch
    // must be brought into the same space before the two are compared.
    const tw::Vec2 location = convertToNodeSpace(touch.location);
    // Full opacity means idle. Nothing sets 254 back to 255, so each button takes one tap; coming
    // back from the second screen builds a new one.
    if (button_->opacity() == 255 && button_->boundingBox().containsPoint(location)) {
        tw::engine().audio().playEffect("flip_card.mp3");
        // A 0 s fade marks the button busy at once, so a second tap cannot start another fade.
        button_->runAction(tw::sequence(tw::fadeTo(0, kBusy), tw::scaleTo(0.1f, 0.9f),
                                        tw::scaleTo(0.1f, 1.0f), tw::callFunc([] {
                                            // Runs when the press animation ends, 0 + 0.1 + 0.1 =
                                            // 0.2 s after the tap. The second scene is built only
                                            // then.
                                            tw::engine().director().replaceSceneWithFade(
                                                kFadeSeconds, DemoSecondScreen::createScene());
                                        })));
    }
    // The touch is claimed wherever it lands, on the button or beside it.
    return true;
}

void DemoScreen::onKeyReleased(int keyCode) {
    if (keyCode != tw::kKeyBack) return;
    auto& bridge = tw::engine().bridge();
    // The lookup comes back empty on a host without this method, and Back then does nothing here.
    if (auto method = bridge.getStaticMethodInfo(tw::kActivityClassPath, "popup1", "()V")) {
        bridge.callStaticVoidMethod(*method);
    }
}

bool DemoSecondScreen::init() {
    if (!tw::Layer::init()) return false;
    const tw::Size win = tw::engine().director().winSize();
    auto background = tw::Sprite::create("bg_1.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, -1);

    auto hello = tw::Label::createWithTTF("Hello again! Press Back to leave.", "calibrib.ttf", 48,
                                          tw::Size(600, 0), tw::TextHAlignment::Center);
    // The text is 600 units wide, so centring it in 768 leaves 84 free on each side.
    hello->setPosition(win.width / 2, win.height / 2);
    // Starts invisible, or the text would show at full strength before the fade begins.
    hello->setOpacity(0);
    hello->runAction(tw::fadeIn(0.5f));
    addChild(hello);
    setKeyboardEnabled(true);
    return true;
}

void DemoSecondScreen::onKeyReleased(int keyCode) {
    if (keyCode == tw::kKeyBack) tw::engine().director().replaceScene(DemoScreen::createScene());
}

class DemoApp : public tw::Application {
public:
    // The order matters: the design resolution needs a window, and the screens read winSize in
    // init, so createScene must come after both. Music starts here and not in a screen, so going
    // back and forth does not restart it.
    bool applicationDidFinishLaunching() override {
        auto& director = tw::engine().director();
        // A host may have made the window already; a second one must not be created.
        if (!director.hasWindow()) director.createWindow("Tarnwick");
        director.setDesignResolution(tw::Size(kDesignWidth, kDesignHeight),
                                     tw::ResolutionPolicy::ExactFit);
        director.setAnimationInterval(1.0 / 60);
        tw::engine().audio().setBackgroundMusicVolume(0.3f);
        tw::engine().audio().playBackgroundMusic("bg_sound_bird.mp3", true);
        director.runWithScene(DemoScreen::createScene());
        return true;
    }
    void applicationDidEnterBackground() override { tw::engine().director().stopAnimation(); }
    void applicationWillEnterForeground() override { tw::engine().director().startAnimation(); }
};

}  // namespace

// The host's details are not used, but the parameter is needed for the function to serve as a
// tw::AppFactory in main.
std::unique_ptr<tw::Application> createDemoApp(const tw::HostInfo&) {
    return std::make_unique<DemoApp>();
}

}  // namespace demo
