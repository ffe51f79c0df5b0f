// Runs the real game headless for scenario tests: a fresh engine with its own store folder, a
// seed and the asset folder, the virtual clock stepped in frames of exactly 1/60 s, scripted
// touches (in window pixels or in a layer's design coordinates), the Back key, and helpers over
// the event log and the stored file.
//
//   GameHarness h;                 // empty store, seed 1
//   h.launch();                    // GameApp launch: splash running
//   h.runSeconds(2.0);             // main menu now
//   auto* menu = h.screen<MainScreen>();
//   auto m = h.mark();
//   h.tapNode(menu->soundButton);
//   EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{});
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/tarnwick_engine.h"

struct HarnessOptions {
    // Text of store.json before launch; nullopt: no file (a first launch).
    std::optional<std::string> storeJson;
    uint64_t seed = 1;
    tw::Size frameSize{768, 1024};
    std::string platform = "headless";
    // The host's unconsumed command-line options ({"store-url", "https://..."}).
    std::map<std::string, std::string> hostOptions;
    // Whether the host provides the activity's exit prompt ("popup1" "()V").
    bool provideExitPrompt = true;
    // Whether launch() registers the built-in minigames before making the GameApp.
    bool registerMinigames = true;
    // launch() also adds the tests' fixture game after the shipped ones (fixture_game.h).
    bool addFixtureGame = false;
    // With addFixtureGame, this many more copies of it after the first, for screens that page
    // or scroll through a longer list. The copies play as the fixture itself (its game index).
    int extraFixtureGames = 0;
    // Folder of the store; empty: a fresh folder under the test build folder, removed at the end.
    std::string storeDir;
    // Asset files that must exist (sounds, mostly: a missing sound is not played and leaves no
    // record). When non-empty the game reads a fresh folder that links every file of the test
    // asset folder and adds a stand-in for each name listed here that is missing: an empty
    // file, or for a .plist a tiny particle definition.
    std::vector<std::string> ensureAssets;
    // The host's answer whether asset files are in yet (AssetFetcher::ready); empty: a host
    // that has every file from the start.
    std::function<bool(const std::vector<std::string>& need, const std::vector<std::string>& soon)>
        assetsReady;
};

// The sounds and particle file the launch and the menus use.
extern const std::vector<std::string> kMenuAssets;

class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    tw::Engine& engine() { return *engine_; }
    tw::Director& director() { return engine_->director(); }
    tw::EventLog& log() { return engine_->log(); }
    const std::string& storeDir() const { return storeDir_; }
    const std::string& assetsDir() const { return assetsDir_; }
    // What the program does at launch: the splash's next scene, registerAllMinigames (if
    // asked), createGameApp, engine.launch.
    bool launch();
    tw::Application* app() const { return app_.get(); }

    // Frames of exactly 1/60 s.
    void runFrames(int frames);
    // Called after every frame runFrames steps (empty: none), for tests that look at each frame.
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
    // round(seconds * 60) frames.
    void runSeconds(double seconds);
    double time() const;

    // --- touches in window pixels (origin top left) ---
    void touchDownPx(tw::Vec2 px, int id = 0);
    void touchMovePx(tw::Vec2 px, int id = 0);
    void touchUpPx(tw::Vec2 px, int id = 0);
    // The system takes the touch away (no release): the mouse left the window, the page hid.
    void touchCancelPx(tw::Vec2 px, int id = 0);
    void tapPx(tw::Vec2 px, int id = 0);
    // --- touches in a node's own coordinates (a layer's design units) ---
    tw::Vec2 toPixels(const tw::Node* node, tw::Vec2 nodePoint) const;
    void down(const tw::Node* node, tw::Vec2 p, int id = 0);
    void move(const tw::Node* node, tw::Vec2 p, int id = 0);
    void up(const tw::Node* node, tw::Vec2 p, int id = 0);
    void cancel(const tw::Node* node, tw::Vec2 p, int id = 0);
    void tapAt(const tw::Node* node, tw::Vec2 p, int id = 0);
    // Down at `from`, a move every frame for round(seconds * 60) frames, up at `to`.
    void drag(const tw::Node* node, tw::Vec2 from, tw::Vec2 to, double seconds, int id = 0);
    // Taps the centre of a node's bounding box (in its parent's coordinates).
    void tapNode(const tw::Node* node, int id = 0);
    tw::Vec2 centreInPixels(const tw::Node* node) const;
    void keyBack();
    // Puts `scene` on screen at once, as if a screen had switched to it (no fade).
    void show(tw::RefPtr<tw::Scene> scene);

    // --- screens ---
    tw::Scene* runningScene() const;
    // First Layer child of the running scene.
    tw::Layer* runningLayer() const;
    template <class T>
    T* screen() const {
        return dynamic_cast<T*>(runningLayer());
    }
    // The first node of type T in the running scene's tree (depth first, order of arrival).
    template <class T>
    T* find() const {
        return dynamic_cast<T*>(findIf([](tw::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    tw::Node* findIf(const std::function<bool(tw::Node*)>& pred) const;

    // --- event log ---
    // A position in the log; the *Since helpers read what came after it.
    size_t mark() const;
    std::vector<tw::LogRecord> recordsSince(size_t mark, const std::string& kind = {}) const;
    std::vector<std::string> detailsSince(size_t mark, const std::string& kind) const;
    // Effect lines, without the spoken clips ("voice/..."), which voiceSince lists.
    std::vector<std::string> effectsSince(size_t mark = 0) const;
    std::vector<std::string> voiceSince(size_t mark = 0) const;
    std::vector<std::string> scenesSince(size_t mark = 0) const;
    // "set KEY VALUE" and "save" details, in order.
    std::vector<std::string> storeRecordsSince(size_t mark = 0) const;
    std::vector<std::string> servicesSince(size_t mark = 0) const;
    std::vector<std::string> urlsSince(size_t mark = 0) const;
    // Time of the last "scene" record naming `className` (nullopt when none).
    std::optional<double> sceneTime(const std::string& className) const;

    // --- store ---
    // The text of store.json on disk ("" when there is none).
    std::string storeJson() const;
    // How often the host's exit prompt was called.
    int exitPromptCalls() const { return exitPromptCalls_; }

private:
    HarnessOptions options_;
    std::string storeDir_;
    bool ownsStoreDir_ = false;
    std::string assetsDir_;
    bool ownsAssetsDir_ = false;
    std::unique_ptr<tw::Engine> engine_;
    std::unique_ptr<tw::Application> app_;
    int exitPromptCalls_ = 0;
    std::function<void()> frameObserver_;
};

// A fresh folder under the test build folder (for tests that restart the game on one store).
std::string makeHarnessTempDir(const std::string& prefix);
