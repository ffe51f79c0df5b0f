#include "app/game_app.h"

#include <cstdio>
#include <memory>

#include "app/children.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "app/splace_screen.h"
#include "app/switch_settings.h"
#include "app/texts.h"
#include "engine/core/tarnwick_engine.h"
#include "services/push_service.h"
#include "services/review_service.h"

namespace {
constexpr const char* kBackgroundMusic = "bg_sound_bird.mp3";

std::unique_ptr<GameApp>& nativeOwner() {
    static std::unique_ptr<GameApp> owner;
    return owner;
}

// Each default is saved on its own, so a launch cut short keeps every value written so far.
// A launch that finds "Launch" already true writes only the defaults that are missing, in the
// same order: a first launch killed after "Launch" was saved would otherwise leave the sound
// off (missing switches read false) for good.
void writeFirstLaunchDefaults(tw::KeyValueStore& store, bool onlyMissing) {
    const auto setBool = [&](const char* key) {
        if (onlyMissing && store.hasKey(key)) return;
        store.setBool(key, true);
        store.save();
    };
    const auto setInt = [&](const std::string& key) {
        if (onlyMissing && store.hasKey(key)) return;
        store.setInt(key, 0);
        store.save();
    };
    setBool(kKeyLaunch);
    setBool(kKeyMusicOnOff);
    setBool(kKeySFXOnOff);
    for (int i = 0; i < gameCount(); ++i) {
        if (gameRecord(i).extraLevelKey != nullptr) setInt(gameRecord(i).extraLevelKey);
    }
    for (int i = 0; i < gameCount(); ++i) setInt(globleLevelKey(i));
}
}  // namespace

GameApp::GameApp() = default;
GameApp::~GameApp() = default;

void GameApp::initGLContextAttrs() {
    tw::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    tw::engine().director().setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    tw::Engine& eng = tw::engine();
    tw::KeyValueStore& store = eng.store();
    tw::Director& director = eng.director();

    writeFirstLaunchDefaults(store, /*onlyMissing=*/store.getBool(kKeyLaunch));

    MUSIC = store.getBool(kKeyMusicOnOff);
    readPlayingChild(store);
    applySwitchSettings();

    PushNotificationService::init();
    PushNotificationService::setSubscription(true);
    PushNotificationService::idsAvailable();
    PushNotificationService::enableInAppAlerts(false);
    PushNotificationService::promptLocation();

    ReviewService::init(nullptr);

    if (!director.hasWindow()) director.createWindow(text("app.name"));
    director.setExitQuestion(text("app.quit_question"));

    isIphoneX = false;
    isIphone = true;
    Scale_XY = 0.76f;

    director.setDesignResolution(tw::Size(768, 1024), tw::ResolutionPolicy::ExactFit);

    // The music starts at the volume of the sound setting, not the engine's full default.
    applySoundVolumes();
    eng.audio().playBackgroundMusic(kBackgroundMusic, true);

    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);

    director.runWithScene(SplaceScreen::createScene());
    return true;
}

// Only the frame loop stops: the music and the store are left exactly as they are.
void GameApp::applicationDidEnterBackground() { tw::engine().director().stopAnimation(); }

void GameApp::applicationWillEnterForeground() { tw::engine().director().startAnimation(); }

void tarnwickNativeInit(void* /*hostEnvironment*/) {
    std::fprintf(stderr, "D/main: tarnwickNativeInit\n");
    nativeOwner() = std::make_unique<GameApp>();
}

GameApp* nativeGameApp() { return nativeOwner().get(); }

void releaseNativeGameApp() { nativeOwner().reset(); }
