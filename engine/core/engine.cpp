#include "engine/core/engine.h"

#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <limits>
#include <string>

namespace tw {

namespace {

Engine* gCurrent = nullptr;

constexpr uint64_t kDefaultSeed = 0x7a3c9e11u;

// splitmix64: spreads consecutive counters into unrelated seeds.
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Decoded pictures are large (a big one is 3 MB) and come and go as the picture cache turns
// over. glibc's malloc raises its mmap threshold after the first such free and then serves
// them from the heap, where the holes they leave keep the memory from going back; a fixed
// threshold keeps each in its own mapping, returned whole when the picture goes.
void keepLargeBlocksReturnable() {
#if defined(__GLIBC__)
    static const bool done = mallopt(M_MMAP_THRESHOLD, 512 * 1024) != 0;
    (void)done;
#endif
}

}  // namespace

Engine::Engine(EngineSetup setup)
    : random_(setup.seed ? setup.seed : kDefaultSeed),
      seed_(setup.seed ? setup.seed : kDefaultSeed) {
    keepLargeBlocksReturnable();
    log_.setEcho(setup.echoLog);
    log_.setClock([this] { return director_ ? director_->time() : 0.0; });
    textures_ = std::make_unique<TextureCache>(setup.assetsDir, &log_);
    if (!setup.storage) setup.storage = defaultStorage();
    store_ = std::make_unique<KeyValueStore>(std::move(setup.storage), log_);
    if (!setup.audio) setup.audio = std::make_unique<SilentAudioSink>();
    audio_ = std::make_unique<AudioEngine>(std::move(setup.audio), *textures_, log_);
    urlOpener_ = setup.urlOpener ? std::move(setup.urlOpener) : std::make_unique<NullUrlOpener>();
    assetFetcher_ =
        setup.assetFetcher ? std::move(setup.assetFetcher) : std::make_unique<LocalAssets>();
    bridge_ = std::make_unique<ActivityBridge>(log_);
    director_ = std::make_unique<Director>(*this);
    director_->setFrameSize(setup.frameSize);
    makeCurrent();
}

Engine::~Engine() {
    // Nodes dying with the director must not reach back into a half-destroyed engine.
    if (gCurrent == this) gCurrent = nullptr;
    director_.reset();
    // A save put off because another program held the store: one last try.
    store_->retryPutOffSave(std::numeric_limits<double>::infinity());
}

uint64_t Engine::nextParticleSeed() { return mix(seed_ ^ mix(++particleSeeds_)); }

bool Engine::openURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log_.warn(Warning::RefusedUrl, url);
        return false;
    }
    log_.event("url", url);
    return urlOpener_->open(url);
}

bool Engine::launch(Application& app) {
    app_ = &app;
    app.initGLContextAttrs();
    return app.applicationDidFinishLaunching();
}

void Engine::enterBackground() {
    if (app_) app_->applicationDidEnterBackground();
}

void Engine::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
}

void Engine::makeCurrent() { gCurrent = this; }

Engine& engine() {
    if (gCurrent) return *gCurrent;
#ifndef NDEBUG
    // In test and debug builds code that runs without an engine is a fault to fix, not to
    // cover up: it stops where it happened, with a line that says what was missing.
    std::fputs("tw::engine() called with no current engine: make one and call makeCurrent()\n",
               stderr);
    std::abort();
#endif
    // In a release build it gets a default engine instead of a crash, and one warning on
    // standard error, so a host that forgot to make its engine shows. It is never destroyed,
    // like the process-wide objects of any host.
    static Engine* fallback = [] {
        auto* e = new Engine(EngineSetup{});
        gCurrent = nullptr;
        e->log().setEcho(true);
        e->log().warn(Warning::NoEngine, "tw::engine() hands out a default engine");
        e->log().setEcho(false);
        return e;
    }();
    return *fallback;
}

bool hasEngine() { return gCurrent != nullptr; }

uint32_t random32() { return engine().random().next(); }

}  // namespace tw
