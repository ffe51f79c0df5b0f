// The engine context: one object that holds the director, store, audio, textures, random
// source, event log and host bridges. A host (or a test) creates one, makes it current, and
// game code reaches it through tw::engine(). Nothing of the engine lives in globals beyond the
// pointer to the current context, so tests create fresh engines freely.
//
//   tw::EngineSetup setup;
//   setup.assetsDir = "build/assets";
//   setup.storage = std::make_unique<tw::FileStorage>(dir);
//   tw::Engine eng(std::move(setup));   // becomes current
//   eng.launch(app);                    // initGLContextAttrs + applicationDidFinishLaunching
//   eng.director().step(1.0 / 60);      // one frame
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/audio.h"
#include "engine/core/director.h"
#include "engine/core/image.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/random.h"
#include "engine/core/store.h"

namespace tw {

struct EngineSetup {
    std::string assetsDir = "assets";
    // Empty fields get defaults: defaultStorage() (a FileStorage in a fresh temporary
    // folder), a silent audio sink, a URL opener that opens nothing.
    std::unique_ptr<StorageBackend> storage;
    std::unique_ptr<AudioSink> audio;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<AssetFetcher> assetFetcher;  // none: every asset is there from the start
    uint64_t seed = 0;                           // 0: the default seed
    bool echoLog = false;
    Size frameSize{768, 1024};
};

class Engine {
public:
    explicit Engine(EngineSetup setup);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Director& director() { return *director_; }
    KeyValueStore& store() { return *store_; }
    AudioEngine& audio() { return *audio_; }
    TextureCache& textures() { return *textures_; }
    Random& random() { return random_; }
    EventLog& log() { return log_; }
    ActivityBridge& bridge() { return *bridge_; }
    UrlOpener& urlOpener() { return *urlOpener_; }
    AssetFetcher& assetFetcher() { return *assetFetcher_; }
    uint64_t seed() const { return seed_; }
    // A fresh seed for each particle system, derived from the engine's seed.
    uint64_t nextParticleSeed();

    // Opens http/https addresses through the host (logs "url ADDRESS"); refuses others with a
    // warning. Returns whether the address was handed over.
    bool openURL(const std::string& url);

    // Host-side lifecycle calls.
    bool launch(Application& app);
    void enterBackground();
    void enterForeground();
    Application* application() const { return app_; }

    void makeCurrent();

private:
    EventLog log_;
    Random random_;
    uint64_t seed_;
    uint64_t particleSeeds_ = 0;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<UrlOpener> urlOpener_;
    std::unique_ptr<AssetFetcher> assetFetcher_;
    std::unique_ptr<ActivityBridge> bridge_;
    std::unique_ptr<Director> director_;
    Application* app_ = nullptr;
};

// The current engine. Without one a test or debug build (no NDEBUG) aborts with a message; a
// release build hands out a default engine, made once, and logs Warning::NoEngine once (also on
// standard error).
Engine& engine();
bool hasEngine();

// A uniform 32-bit random number from the current engine's source.
uint32_t random32();

}  // namespace tw
