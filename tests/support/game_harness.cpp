/*
 * Runs the whole game inside a test process. The constructor resets the game's global state,
 * prepares the store and asset folders and builds an engine over them; launch() then creates the
 * app and hands it to that engine. From there a test sends touches, steps frames and looks at the
 * node tree or the engine's log. Game time moves only when frames are run, so input on its own
 * advances nothing. Log queries work on positions: take mark() before an action, then ask for what
 * was recorded since.
 */
#include "tests/support/game_harness.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_app_factory.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "app/settings.h"
#include "app/splace_screen.h"
#include "menus/main_screen.h"
#include "minigames/all_minigames.h"
#include "minigames/framework/minigame_frame.h"
#include "tests/support/fixture_game.h"

#ifndef TW_TEST_ASSET_DIR
// Both fallbacks are relative paths, so without the build's definitions they depend on the working
// directory.
#define TW_TEST_ASSET_DIR "build/assets"
#endif
#ifndef TW_HARNESS_TMP_DIR
#define TW_HARNESS_TMP_DIR "build/test-tmp"
#endif

namespace fs = std::filesystem;

std::string makeHarnessTempDir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    // The pid keeps parallel test processes apart; the counter keeps harnesses of one apart.
    fs::path dir = fs::path(TW_HARNESS_TMP_DIR) /
                   (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // Process ids can come round again, so whatever an earlier run left under this name is cleared
    // first. Errors stay in `ec`: the path is returned even if the folder could not be made.
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir.string();
}

const std::vector<std::string> kMenuAssets = {"bg_sound_bird.mp3", "tap button.mp3",
                                              "particle 2.mp3", "clapping.mp3", "white_star.plist"};

namespace {
// The test's stand-in for a host that fetches assets while the game runs.
class FetcherOf : public tw::AssetFetcher {
public:
    explicit FetcherOf(decltype(HarnessOptions::assetsReady) answer) : answer_(std::move(answer)) {}
    bool ready(const std::vector<std::string>& need,
               const std::vector<std::string>& soon) override {
        // The harness installs this fetcher only when the option is set, so `answer_` is called
        // without a check.
        return answer_(need, soon);
    }

private:
    decltype(HarnessOptions::assetsReady) answer_;
};

// A folder that shows every file of `base` (through links) plus empty stand-ins for `names`.
void makeOverlayAssets(const fs::path& dir, const fs::path& base,
                       const std::vector<std::string>& names) {
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        // The target is made absolute because a relative link is resolved from the folder that
        // holds the link, not from the working directory.
        fs::create_symlink(fs::absolute(it->path()), dir / it->path().filename(), ec);
        ec.clear();
    }
    // The smallest particle definition the engine accepts, so a burst can be seen starting.
    static const char* kTinyPlist =
        "<plist><dict><key>maxParticles</key><real>10</real>"
        "<key>particleLifespan</key><real>0.5</real><key>duration</key><real>0.1</real>"
        "</dict></plist>";
    for (const auto& name : names) {
        if (fs::exists(dir / name)) continue;
        // A stand-in in a folder of its own ("voice/"), never inside a linked real folder.
        const fs::path parent = (dir / name).parent_path();
        if (fs::is_symlink(parent, ec)) continue;
        fs::create_directories(parent, ec);
        std::ofstream out(dir / name, std::ios::binary);
        if (fs::path(name).extension() == ".plist") out << kTinyPlist;
    }
}
}  // namespace

GameHarness::GameHarness(HarnessOptions options) : options_(std::move(options)) {
    // Every harness is a fresh process as far as the game can tell.
    resetGameState();
    resetGameSettings();
    clearMinigameFactories();
    MinigameFrame::resetVoice();

    // A folder the test names itself is not owned and outlives the harness, so a second harness
    // can start from what the first one saved.
    if (options_.storeDir.empty()) {
        storeDir_ = makeHarnessTempDir("store");
        ownsStoreDir_ = true;
    } else {
        storeDir_ = options_.storeDir;
        std::error_code ec;
        fs::create_directories(storeDir_, ec);
    }
    // Written before the storage is created over this folder, so the game starts with this save.
    // Truncating replaces any store.json already there.
    if (options_.storeJson) {
        std::ofstream out(fs::path(storeDir_) / "store.json", std::ios::binary | std::ios::trunc);
        out << *options_.storeJson;
    }

    assetsDir_ = TW_TEST_ASSET_DIR;
    if (!options_.ensureAssets.empty()) {
        assetsDir_ = makeHarnessTempDir("assets");
        ownsAssetsDir_ = true;
        makeOverlayAssets(assetsDir_, TW_TEST_ASSET_DIR, options_.ensureAssets);
    }

    tw::EngineSetup setup;
    setup.assetsDir = assetsDir_;
    setup.storage = std::make_unique<tw::FileStorage>(storeDir_);
    setup.seed = options_.seed;
    setup.frameSize = options_.frameSize;
    if (options_.assetsReady)
        setup.assetFetcher = std::make_unique<FetcherOf>(options_.assetsReady);
    engine_ = std::make_unique<tw::Engine>(std::move(setup));
    engine_->makeCurrent();
    engine_->director().setFrameSize(options_.frameSize);
    if (options_.provideExitPrompt) {
        // The callback keeps `this`, so the harness must stay at the same address for as long as
        // the engine lives.
        engine_->bridge().registerStaticMethod(tw::kActivityClassPath, "popup1", "()V",
                                               [this] { ++exitPromptCalls_; });
    }
}

GameHarness::~GameHarness() {
    // The game goes first: its scenes and layers may still reach the engine while they go.
    app_.reset();
    engine_.reset();
    // The factories are global and would otherwise still be registered after this harness is gone.
    clearMinigameFactories();
    std::error_code ec;
    if (ownsStoreDir_) fs::remove_all(storeDir_, ec);
    if (ownsAssetsDir_) fs::remove_all(assetsDir_, ec);
}

bool GameHarness::launch() {
    SplaceScreen::setNextScene(&MainScreen::createScene);
    if (options_.registerMinigames) registerAllMinigames();
    // The extras come on top of the fixture itself: extraFixtureGames = 2 adds three records.
    // Without addFixtureGame the extra count is ignored.
    if (options_.addFixtureGame) addFixtureGames(1 + options_.extraFixtureGames);
    tw::HostInfo host;
    host.platform = options_.platform;
    host.assetsDir = assetsDir_;
    host.options = options_.hostOptions;
    app_ = createGameApp(host);
    // False means either that no app was created, in which case the engine isn't asked, or that
    // the engine's own launch failed.
    return app_ && engine_->launch(*app_);
}

// Each step is a fixed 1/60 s whatever the real clock says, which keeps timings repeatable. The
// observer runs after the step, so it sees the result of that frame.
void GameHarness::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_->director().step(1.0 / 60.0);
        if (frameObserver_) frameObserver_();
    }
}

void GameHarness::runSeconds(double seconds) {
    // Rounds to the nearest frame: 0.5 s is 30 frames, while 0.008 s is 0.48 of a frame and runs
    // none.
    runFrames(static_cast<int>(std::lround(seconds * 60.0)));
}

double GameHarness::time() const { return engine_->director().time(); }

void GameHarness::touchDownPx(tw::Vec2 px, int id) {
    engine_->director().eventDispatcher().touchBegan(id, px);
}
void GameHarness::touchMovePx(tw::Vec2 px, int id) {
    engine_->director().eventDispatcher().touchMoved(id, px);
}
void GameHarness::touchUpPx(tw::Vec2 px, int id) {
    engine_->director().eventDispatcher().touchEnded(id, px);
}
void GameHarness::touchCancelPx(tw::Vec2 px, int id) {
    engine_->director().eventDispatcher().touchCancelled(id, px);
}
// Both events arrive with no frame between them. For a press that lasts, call touchDownPx(), run
// frames, then touchUpPx().
void GameHarness::tapPx(tw::Vec2 px, int id) {
    touchDownPx(px, id);
    touchUpPx(px, id);
}

tw::Vec2 GameHarness::toPixels(const tw::Node* node, tw::Vec2 nodePoint) const {
    // With a null node the point is taken as world coordinates already.
    tw::Vec2 world = node ? node->convertToWorldSpace(nodePoint) : nodePoint;
    return engine_->director().convertToView(world);
}

void GameHarness::down(const tw::Node* node, tw::Vec2 p, int id) {
    touchDownPx(toPixels(node, p), id);
}
void GameHarness::move(const tw::Node* node, tw::Vec2 p, int id) {
    touchMovePx(toPixels(node, p), id);
}
void GameHarness::up(const tw::Node* node, tw::Vec2 p, int id) { touchUpPx(toPixels(node, p), id); }
void GameHarness::cancel(const tw::Node* node, tw::Vec2 p, int id) {
    touchCancelPx(toPixels(node, p), id);
}
void GameHarness::tapAt(const tw::Node* node, tw::Vec2 p, int id) {
    down(node, p, id);
    up(node, p, id);
}

// The points are in the node's own space and are converted again for every event. If the node
// follows the finger, they shift with it; pass its parent, or null for world points, to keep the
// path still.
void GameHarness::drag(const tw::Node* node, tw::Vec2 from, tw::Vec2 to, double seconds, int id) {
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    down(node, from, id);
    for (int f = 1; f <= frames; ++f) {
        runFrames(1);
        // For 0.1 s there are 6 frames and t runs 1/6, 2/6 up to 1, so the last move lands on
        // `to`. With 0 frames the loop is skipped, which also avoids dividing by zero, and the
        // touch goes down at `from` and up at `to`.
        const float t = static_cast<float>(f) / static_cast<float>(frames);
        move(node, from + (to - from) * t, id);
    }
    up(node, to, id);
}

tw::Vec2 GameHarness::centreInPixels(const tw::Node* node) const {
    const tw::Rect box = node->boundingBox();
    const tw::Vec2 centre(box.midX(), box.midY());
    // The bounding box is in the parent's space, so the parent does the conversion. A node without
    // a parent has its box read as world coordinates.
    return toPixels(node->parent(), centre);
}

void GameHarness::tapNode(const tw::Node* node, int id) { tapPx(centreInPixels(node), id); }

void GameHarness::keyBack() { engine_->director().eventDispatcher().keyReleased(tw::kKeyBack); }

void GameHarness::show(tw::RefPtr<tw::Scene> scene) {
    tw::Scene* wanted = scene.get();
    engine_->director().replaceScene(scene);
    // Outside a frame the change applies at once; should a host defer it, one frame applies it.
    if (runningScene() != wanted) runFrames(1);
}

tw::Scene* GameHarness::runningScene() const { return engine_->director().runningScene(); }

tw::Layer* GameHarness::runningLayer() const {
    tw::Scene* scene = runningScene();
    if (!scene) return nullptr;
    // Looks at direct children only and takes the first layer in child order.
    for (const auto& child : scene->children()) {
        if (auto* layer = dynamic_cast<tw::Layer*>(child.get())) return layer;
    }
    return nullptr;
}

namespace {
// Depth first, testing a node before its children, so with several matches the earliest in tree
// order wins. A null root gives null, which covers findIf() when no scene is running.
tw::Node* findIn(tw::Node* node, const std::function<bool(tw::Node*)>& pred) {
    if (!node) return nullptr;
    if (pred(node)) return node;
    for (const auto& child : node->children()) {
        if (tw::Node* hit = findIn(child.get(), pred)) return hit;
    }
    return nullptr;
}
}  // namespace

tw::Node* GameHarness::findIf(const std::function<bool(tw::Node*)>& pred) const {
    return findIn(runningScene(), pred);
}

size_t GameHarness::mark() const { return engine_->log().recordCount(); }

std::vector<tw::LogRecord> GameHarness::recordsSince(size_t mark, const std::string& kind) const {
    const auto& all = engine_->log().records();
    // Marks count every record since the start; the log keeps only the recent ones.
    const size_t dropped = engine_->log().dropped();
    std::vector<tw::LogRecord> out;
    // With 100 records dropped, mark 120 starts at index 20. Mark 50 starts at 0, as records 50 to
    // 99 are gone; the comparison keeps the unsigned subtraction from wrapping round.
    for (size_t i = mark > dropped ? mark - dropped : 0; i < all.size(); ++i) {
        // An empty kind matches every record.
        if (kind.empty() || all[i].kind == kind) out.push_back(all[i]);
    }
    return out;
}

std::vector<std::string> GameHarness::detailsSince(size_t mark, const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& r : recordsSince(mark, kind)) out.push_back(r.detail);
    return out;
}

namespace {
// True only when the path starts with "voice/". effectsSince() and voiceSince() split the same
// "effect" records by this test, so each one shows up in exactly one of them.
bool isVoiceClip(const std::string& effect) { return effect.rfind("voice/", 0) == 0; }
}  // namespace

std::vector<std::string> GameHarness::effectsSince(size_t mark) const {
    std::vector<std::string> out;
    for (const auto& e : detailsSince(mark, "effect")) {
        if (!isVoiceClip(e)) out.push_back(e);
    }
    return out;
}
std::vector<std::string> GameHarness::voiceSince(size_t mark) const {
    std::vector<std::string> out;
    for (const auto& e : detailsSince(mark, "effect")) {
        if (isVoiceClip(e)) out.push_back(e);
    }
    return out;
}
std::vector<std::string> GameHarness::scenesSince(size_t mark) const {
    return detailsSince(mark, "scene");
}
std::vector<std::string> GameHarness::storeRecordsSince(size_t mark) const {
    return detailsSince(mark, "store");
}
std::vector<std::string> GameHarness::servicesSince(size_t mark) const {
    return detailsSince(mark, "service");
}
std::vector<std::string> GameHarness::urlsSince(size_t mark) const {
    return detailsSince(mark, "url");
}

std::optional<double> GameHarness::sceneTime(const std::string& className) const {
    std::optional<double> t;
    for (const auto& r : engine_->log().records()) {
        // Later matches overwrite earlier ones, so the result is the latest showing of that scene
        // among the records the log still holds, or empty if there is none.
        if (r.kind == "scene" && r.detail == className) t = r.time;
    }
    return t;
}

// Reads the file on disk, not the game's memory. A missing file and an empty one both give an
// empty string.
std::string GameHarness::storeJson() const {
    std::ifstream in(fs::path(storeDir_) / "store.json", std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
