// A monkey plays the whole game: from launch, thousands of random taps, drags, two-finger
// touches, Back keys and trips to the background, for minutes of virtual time, over every
// screen and every minigame. Most taps and drags aim at pictures and labels found in the running
// scene, so the monkey really presses buttons, opens games, joins lines and finishes levels.
//
// After every frame and every input it checks what a child would notice first: the screen is
// never left without a layer, and touches never stay switched off for long outside a fade or
// the wait before the level-complete layer. After every input the stored levels are checked
// against each game's range, in memory and in store.json on disk, which must always parse.
// The sanitizers of the test build catch the crashes and undefined behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "engine/core/render.h"
#include "engine/core/scene_dump.h"
#include "engine/core/tarnwick_engine.h"
#include "menus/level_complete.h"
#include "menus/level_scene.h"
#include "menus/main_screen.h"
#include "menus/parental_gate.h"
#include "minigames/framework/line_board.h"
#include "minigames/framework/minigame_frame.h"
#include "minigames/match_the_pair/match_the_pair.h"
#include "tests/support/game_harness.h"
#include "tests/support/gate_driver.h"

namespace {

// The monkey's own dice, apart from the game's generator so the game sees exactly what a child
// would give it (splitmix64: tiny and the same on every platform).
class Dice {
public:
    explicit Dice(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..n-1
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }

private:
    uint64_t state_;
};

// The highest level each game may have stored: the wrap value, reached by finishing the last
// level and turned back to 0 when the game next opens. Maths counts without end.
const std::map<int, int> kHighestStoredLevel = {
    {kGameMatchTheSpelling, 65}, {kGameFillTheBlank, 324}, {kGameMatchTheShape, 65},
    {kGameFindTheName, 324},     {kGameABC, 65},           {kGameMatchThePair, 320},
    {kGameMaths, INT_MAX},
};

// The layer class of each game, by game index.
const char* const kClassOfGame[kGameCount] = {
#define TW_GAME(index, constant, folder, Class) #Class,
#include "app/game_list.h"
};
const std::set<std::string> kMinigameClasses(std::begin(kClassOfGame), std::end(kClassOfGame));

// Touches may stay off this long outside a fade and the hand-over wait: Find the Name keeps
// them off for the 2.4 s the right name flies to its place.
constexpr int kMaxInputOffFrames = 4 * 60;
// How often the frame's draw list is built and looked at.
constexpr uint64_t kDrawEveryFrames = 15;
// A screen the monkey has been on this long gets a Back key, so every seed travels.
constexpr int kBoredFrames = 80 * 60;

struct Target {
    tw::Vec2 centre;  // window pixels
    tw::Vec2 half;    // half the on-screen size, window pixels
};

struct RunSummary {
    std::set<std::string> gamesVisited;
    std::set<int> gamesAdvanced;  // games whose stored level changed through play
    int levelCompleteShown = 0;
    int actions = 0;
    // Every warning the engine logged (a missing picture, sound, font or particle file...).
    std::vector<std::string> warnings;
    // Whether the game read a built asset folder (without one every picture is a placeholder).
    bool assetsBuilt = false;
    std::string finalState;  // final dump, event log and store, for the replay check
};

class Monkey {
public:
    // `store`: the text of store.json before launch (a fresh phone when empty). Its levels may
    // lie outside the games' ranges; each is held to its range from the moment its game opens.
    Monkey(uint64_t seed, tw::Size frame, const std::string& store = {})
        : harness_(options(seed, frame, store)), dice_(seed * 7919 + 17), frame_(frame) {
        wishStart_ = dice_.below(kGameCount);
        if (store.empty()) {
            for (int g = 0; g < kGameCount; ++g) heldToRange_.insert(g);
        }
        memoryHeld_ = store.empty();
        std::error_code ec;
        assetsBuilt_ =
            std::filesystem::exists(std::filesystem::path(harness_.assetsDir()) / "bg_1.png", ec);
    }

    RunSummary play(double virtualSeconds) {
        RunSummary summary;
        if (!harness_.launch()) {
            ADD_FAILURE() << "the game did not launch";
            return summary;
        }
        checkFrame();
        const int endFrame = static_cast<int>(virtualSeconds * 60);
        while (frames_ < endFrame && !failed_) {
            act();
            ++summary.actions;
            checkStore();
            // A child's pace between two touches, so animations and delays get to run.
            runFrames(dice_.below(6) == 0 ? dice_.between(10, 60) : dice_.between(0, 6));
        }
        // Let the last fade and delays finish before looking at the result.
        runFrames(4 * 60);
        checkStore();

        for (const auto& r : harness_.log().records()) {
            if (r.kind == "scene" && kMinigameClasses.count(r.detail)) {
                summary.gamesVisited.insert(r.detail);
            }
            if (r.kind == "warn") summary.warnings.push_back(r.detail);
        }
        summary.assetsBuilt = assetsBuilt_;
        summary.gamesAdvanced = advanced_;
        summary.levelCompleteShown = levelCompleteShown_;
        summary.finalState = finalState();
        return summary;
    }

    bool failed() const { return failed_; }

private:
    static HarnessOptions options(uint64_t seed, tw::Size frame, const std::string& store) {
        HarnessOptions o;
        o.seed = seed;
        o.frameSize = frame;
        if (!store.empty()) o.storeJson = store;
        // Every sound and particle file the game names, so the audio and particles really run.
        o.ensureAssets = kMenuAssets;
        return o;
    }

    std::string where() const {
        std::ostringstream s;
        tw::Layer* layer = harness_.runningLayer();
        s << " at " << harness_.time() << " s on " << (layer ? layer->className() : "no layer")
          << " (action " << actions_ << ")";
        return s.str();
    }

    void fail(const std::string& what) {
        if (failed_) return;
        failed_ = true;
        ADD_FAILURE() << what << where();
    }

    // --- stepping and the per-frame checks ---
    void runFrames(int n) {
        for (int i = 0; i < n && !failed_; ++i) {
            harness_.runFrames(1);
            ++frames_;
            checkFrame();
        }
    }

    bool levelCompleteOnScreen() const {
        return harness_.findIf([](tw::Node* n) { return dynamic_cast<LevelComplete*>(n); }) !=
               nullptr;
    }

    void checkFrame() {
        if (!harness_.runningScene()) return fail("no running scene");
        tw::Layer* layer = harness_.runningLayer();
        if (!layer) return fail("the running scene has no layer");

        const bool onLevelComplete = levelCompleteOnScreen();
        if (onLevelComplete && !wasOnLevelComplete_) ++levelCompleteShown_;
        wasOnLevelComplete_ = onLevelComplete;

        tw::Director& director = harness_.director();
        if (director.frameCount() % kDrawEveryFrames == 0) checkDrawing();
        if (!director.isAnimating()) return;  // in the background no time passes
        const bool excused = director.isInTransition() || (isPushScene && !onLevelComplete);
        if (director.eventDispatcher().isEnabled() || excused) {
            inputOffFrames_ = 0;
        } else if (++inputOffFrames_ > kMaxInputOffFrames) {
            fail("touches stayed switched off for more than " +
                 std::to_string(kMaxInputOffFrames / 60) + " s");
        }

        const std::string cls = layer->className();
        if (kMinigameClasses.count(cls)) {
            visited_.insert(cls);
            for (int g = 0; g < kGameCount; ++g) {
                if (kClassOfGame[g] == cls) heldToRange_.insert(g);
            }
        }
        if (cls != screenClass_) {
            screenClass_ = cls;
            screenFrames_ = 0;
        } else {
            ++screenFrames_;
        }
    }

    // Builds the frame's draw list as a backend would: every quad must have a finite place on
    // screen (a line stretched to zero length or a divided-by-zero scale would not), and with
    // the assets built no picture may be the magenta placeholder.
    void checkDrawing() {
        drawList_.clear();
        harness_.director().render(drawList_);
        for (const tw::DrawQuad& q : drawList_.quads()) {
            const float m[6] = {q.transform.a, q.transform.b,  q.transform.c,
                                q.transform.d, q.transform.tx, q.transform.ty};
            for (float v : m) {
                if (!std::isfinite(v)) return fail("a quad is drawn at a non-finite place");
            }
            if (assetsBuilt_ && q.image && q.image->placeholder) {
                return fail("a placeholder picture is drawn");
            }
        }
    }

    void checkLevels(const std::function<std::optional<long long>(const std::string&)>& get,
                     const char* source) {
        for (const auto& [game, highest] : kHighestStoredLevel) {
            if (!heldToRange_.count(game)) continue;
            const auto level = get(globleLevelKey(game));
            if (!level) continue;
            if (*level < 0 || *level > highest) {
                fail(std::string(source) + ": " + globleLevelKey(game) + " = " +
                     std::to_string(*level) + ", outside 0.." + std::to_string(highest));
                return;
            }
        }
        const auto memory = memoryHeld_ ? get(kKeyMemoryLevel) : std::nullopt;
        if (memory && *memory < 0) fail(std::string(source) + ": MemoryLevel below 0");
    }

    void checkStore() {
        if (failed_) return;
        tw::KeyValueStore& store = harness_.engine().store();
        checkLevels(
            [&](const std::string& key) -> std::optional<long long> {
                if (!store.hasKey(key)) return std::nullopt;
                return store.getInt(key);
            },
            "store");
        for (const auto& [game, highest] : kHighestStoredLevel) {
            const std::string key = globleLevelKey(game);
            const int level = store.hasKey(key) ? store.getInt(key) : 0;
            if (lastLevel_.count(game) && lastLevel_[game] != level && level != 0) {
                advanced_.insert(game);
                // A child who is winning stays: only a game that stopped going anywhere bores.
                screenFrames_ = 0;
            }
            lastLevel_[game] = level;
        }

        const std::string text = harness_.storeJson();
        if (text.empty()) return;  // nothing saved yet
        const auto json = nlohmann::json::parse(text, nullptr, false);
        if (json.is_discarded() || !json.is_object()) return fail("store.json does not parse");
        checkLevels(
            [&](const std::string& key) -> std::optional<long long> {
                auto it = json.find(key);
                if (it == json.end()) return std::nullopt;
                if (!it->is_number_integer()) return LLONG_MIN;  // reported as out of range
                return it->get<long long>();
            },
            "store.json");
    }

    // --- what the monkey aims at ---
    // The on-screen box of a node, in window pixels.
    Target targetOf(const tw::Node* node) const {
        const tw::Rect box = node->boundingBox();
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        const tw::Vec2 corners[4] = {{box.minX(), box.minY()},
                                     {box.maxX(), box.minY()},
                                     {box.minX(), box.maxY()},
                                     {box.maxX(), box.maxY()}};
        for (const auto& c : corners) {
            const tw::Vec2 px = harness_.toPixels(node->parent(), c);
            minX = std::min(minX, px.x);
            maxX = std::max(maxX, px.x);
            minY = std::min(minY, px.y);
            maxY = std::max(maxY, px.y);
        }
        return {{(minX + maxX) / 2, (minY + maxY) / 2}, {(maxX - minX) / 2, (maxY - minY) / 2}};
    }

    // The frame's own buttons and panels around a minigame; aimed at separately, so that most
    // touches go to the game's items.
    static bool isFramePart(const tw::Node* node) {
        auto* frame = node->parent() ? dynamic_cast<MinigameFrame*>(node->parent()) : nullptr;
        return frame && (node == frame->bgSprite || node == frame->backButton ||
                         node == frame->headerPanel || node == frame->soundButton);
    }

    void collect(tw::Node* node, std::vector<Target>& out) const {
        if (!node->isVisible() || isFramePart(node)) return;
        if (dynamic_cast<tw::Sprite*>(node) || dynamic_cast<tw::Label*>(node)) {
            const Target t = targetOf(node);
            const float w = 2 * t.half.x, h = 2 * t.half.y;
            const tw::Vec2 centre = t.centre;
            // Backgrounds and full-screen panels are not buttons; tiny or off-screen things are
            // not what a child aims at.
            const bool onScreen = centre.x >= 0 && centre.x < frame_.width && centre.y >= 0 &&
                                  centre.y < frame_.height;
            if (onScreen && w > 4 && h > 4 && w * h < 0.4f * frame_.width * frame_.height) {
                out.push_back(t);
            }
        }
        for (const auto& child : node->children()) collect(child.get(), out);
    }

    std::vector<Target> targets() const {
        std::vector<Target> out;
        if (tw::Scene* scene = harness_.runningScene()) collect(scene, out);
        return out;
    }

    tw::Vec2 anywhere() { return {dice_.unit() * frame_.width, dice_.unit() * frame_.height}; }

    // A point on a random target, near its middle as a child's finger lands; anywhere when the
    // screen has no target.
    tw::Vec2 onTarget(const std::vector<Target>& ts) {
        if (ts.empty()) return anywhere();
        const Target& t = ts[static_cast<size_t>(dice_.below(static_cast<int>(ts.size())))];
        const float jx = (dice_.unit() * 2 - 1) * 0.6f * t.half.x;
        const float jy = (dice_.unit() * 2 - 1) * 0.6f * t.half.y;
        return {t.centre.x + jx, t.centre.y + jy};
    }

    void drag(tw::Vec2 from, tw::Vec2 to, int frames, int id = 0) {
        harness_.touchDownPx(from, id);
        for (int f = 1; f <= frames && !failed_; ++f) {
            runFrames(1);
            const float t = static_cast<float>(f) / static_cast<float>(frames);
            harness_.touchMovePx(from + (to - from) * t, id);
            // Now and then the phone rings in the middle of a drag.
            if (dice_.below(400) == 0) backgroundTrip();
        }
        harness_.touchUpPx(to, id);
    }

    void backgroundTrip() {
        harness_.engine().enterBackground();
        // Frames the host would not step; the director must ignore them.
        harness_.runFrames(dice_.between(0, 30));
        harness_.engine().enterForeground();
    }

    bool inMinigame() const {
        return dynamic_cast<MinigameFrame*>(harness_.runningLayer()) != nullptr;
    }

    // The back or sound button of a minigame's frame.
    void tapFrameButton() {
        auto* frame = dynamic_cast<MinigameFrame*>(harness_.runningLayer());
        if (!frame) return;
        tw::Sprite* button = dice_.below(3) == 0 ? frame->backButton : frame->soundButton;
        if (button) harness_.tapPx(targetOf(button).centre);
    }

    // On the picker the monkey mostly heads for a game it has not played yet, turning the page
    // when that icon is on the other one; a child with a favourite does much the same.
    bool headForWish() {
        auto* picker = dynamic_cast<LevelScene*>(harness_.runningLayer());
        if (!picker || dice_.below(10) >= 6) return false;
        int wish = wishStart_;
        for (int i = 0; i < kGameCount; ++i) {
            const int g = (wishStart_ + i) % kGameCount;
            if (!visited_.count(kClassOfGame[g])) {
                wish = g;
                break;
            }
        }
        tw::Sprite* icon = picker->gameIcons[static_cast<size_t>(wish)];
        if (!icon) return false;
        const float x = targetOf(icon).centre.x;
        tw::Sprite* aim = icon;
        if (x < 0) aim = picker->prevButton;
        if (x >= frame_.width) aim = picker->nextButton;
        if (aim) harness_.tapPx(onTarget({targetOf(aim)}));
        return true;
    }

    // On a line board, a drag from a left item to a right one: right one time in a few.
    bool luckyLine() {
        auto* board = dynamic_cast<LineBoard*>(harness_.runningLayer());
        if (!board || board->rowCount <= 0 || dice_.below(10) >= 4) return false;
        const int n = std::min(board->rowCount, static_cast<int>(LineBoard::kMaxRows));
        // Items still waiting for their line (a joined one is dimmed).
        std::vector<tw::Sprite*> left, right;
        for (int i = 0; i < n; ++i) {
            if (board->leftItems[i] && board->leftItems[i]->opacity() == 255) {
                left.push_back(board->leftItems[i]);
            }
            if (board->rightItems[i] && board->rightItems[i]->opacity() == 255) {
                right.push_back(board->rightItems[i]);
            }
        }
        if (left.empty() || right.empty()) return false;
        tw::Sprite* from = left[static_cast<size_t>(dice_.below(static_cast<int>(left.size())))];
        tw::Sprite* to = right[static_cast<size_t>(dice_.below(static_cast<int>(right.size())))];
        // Now and then the child knows the answer (pairs share a tag; Maths has none).
        if (from->tag() >= 0 && dice_.below(10) < 3) {
            for (tw::Sprite* r : right) {
                if (r->tag() == from->tag()) to = r;
            }
        }
        if (dice_.below(2)) std::swap(from, to);
        // The finger ends on the picture, a little off its middle.
        Target end = targetOf(to);
        end.half = end.half * 0.4f;
        drag(onTarget({targetOf(from)}), onTarget({end}), dice_.between(6, 30));
        return true;
    }

    // On the memory board, a card turned up and then, one time in a few, the card that a
    // child who remembered would pick: its partner.
    bool rememberedPair() {
        auto* board = dynamic_cast<MemoryView*>(harness_.runningLayer());
        if (!board || dice_.below(10) >= 5) return false;
        const int n = std::min(board->pairCount, static_cast<int>(MemoryView::kMaxPairs));
        std::vector<std::pair<int, int>> down;  // (card, half) still face down
        for (int k = 0; k < n; ++k) {
            for (int half = 1; half <= 2; ++half) {
                if (board->face(half, k) && board->back(half, k) &&
                    board->face(half, k)->opacity() == 255) {
                    down.emplace_back(k, half);
                }
            }
        }
        if (down.empty()) return false;
        const auto [k, half] =
            down[static_cast<size_t>(dice_.below(static_cast<int>(down.size())))];
        harness_.tapPx(onTarget({targetOf(board->back(half, k))}));
        runFrames(dice_.between(10, 50));
        if (failed_ || harness_.runningLayer() != board) return true;
        const int other = half == 1 ? 2 : 1;
        tw::Sprite* next = board->back(other, k);
        if (dice_.below(10) >= 4) {
            const auto [k2, h2] =
                down[static_cast<size_t>(dice_.below(static_cast<int>(down.size())))];
            next = board->back(h2, k2);
        }
        harness_.tapPx(onTarget({targetOf(next)}));
        return true;
    }

    void act() {
        ++actions_;
        if (headForWish() || luckyLine() || rememberedPair()) return;
        if (screenFrames_ > kBoredFrames && screenClass_ != "MainScreen") {
            screenFrames_ = 0;
            harness_.keyBack();
            return;
        }
        const std::vector<Target> ts = targets();
        const int roll = dice_.below(100);
        if (roll < 5) {
            // A toddler mashing the screen: quick taps on whatever is there.
            for (int i = dice_.between(3, 8); i > 0 && !failed_; --i) {
                harness_.tapPx(onTarget(ts), dice_.below(2));
                runFrames(dice_.between(0, 3));
            }
        } else if (roll < 45) {
            const tw::Vec2 p = onTarget(ts);
            harness_.touchDownPx(p);
            runFrames(dice_.between(0, 8));
            harness_.touchUpPx(p);
        } else if (roll < 55) {
            harness_.tapPx(anywhere());
        } else if (roll < 75) {
            drag(onTarget(ts), onTarget(ts), dice_.between(6, 45));
        } else if (roll < 80) {
            drag(anywhere(), anywhere(), dice_.between(1, 30));
        } else if (roll < 84) {
            // Two fingers at once, let go in either order.
            const tw::Vec2 a = onTarget(ts), b = onTarget(ts);
            harness_.touchDownPx(a, 0);
            runFrames(dice_.between(0, 5));
            harness_.touchDownPx(b, 1);
            harness_.touchMovePx(b + tw::Vec2(5, 5), 1);
            runFrames(dice_.between(0, 10));
            if (dice_.below(2)) {
                harness_.touchUpPx(a, 0);
                harness_.touchUpPx(b, 1);
            } else {
                harness_.touchUpPx(b, 1);
                harness_.touchUpPx(a, 0);
            }
        } else if (roll < 88) {
            // Inside a game Back is rarer, so that streaks of levels reach the level-complete
            // layer; the boredom rule above still takes the monkey out of a game it is stuck in.
            if (!inMinigame() || dice_.below(4) == 0) harness_.keyBack();
        } else if (roll < 90) {
            backgroundTrip();
        } else if (roll < 92) {
            tapFrameButton();
        } else if (roll < 94) {
            // A touch that never ends: the finger leaves the glass as the app goes away.
            harness_.touchDownPx(onTarget(ts), 2);
            backgroundTrip();
        } else {
            runFrames(dice_.between(3, 120));
        }
    }

    std::string finalState() {
        std::ostringstream s;
        s << tw::dumpSceneJson(harness_.director()) << "\n";
        for (const auto& r : harness_.log().records()) {
            s << r.time << " " << r.kind << " " << r.detail << "\n";
        }
        s << harness_.storeJson();
        return s.str();
    }

    GameHarness harness_;
    Dice dice_;
    tw::Size frame_;
    bool failed_ = false;
    int frames_ = 0;
    int actions_ = 0;
    int inputOffFrames_ = 0;
    std::string screenClass_;
    int screenFrames_ = 0;
    bool wasOnLevelComplete_ = false;
    int levelCompleteShown_ = 0;
    std::map<int, int> lastLevel_;
    std::set<std::string> visited_;
    std::set<int> heldToRange_;
    tw::RenderList drawList_;
    bool assetsBuilt_ = false;
    bool memoryHeld_ = false;
    int wishStart_ = 0;
    std::set<int> advanced_;
};

struct MonkeyCase {
    uint64_t seed;
    tw::Size frame;
    std::string store;
};

// Every game one level before its last, and Maths one below the top of int.
const char* const kNearTheEnd =
    R"({"Launch": true, "MusicOnOff": true, "SFXOnOff": true, "GlobleLevel_0": 64,
        "GlobleLevel_1": 323, "GlobleLevel_2": 64, "GlobleLevel_3": 323, "GlobleLevel_4": 53,
        "GlobleLevel_5": 310, "GlobleLevel_6": 2147483646, "MemoryLevel": 9})";
// Levels that play never writes: negative, past the catalogue, between Match the Pair's steps.
const char* const kOddLevels =
    R"({"Launch": true, "MusicOnOff": false, "SFXOnOff": false, "GlobleLevel_0": -5,
        "GlobleLevel_1": 99999, "GlobleLevel_2": 65, "GlobleLevel_3": -1, "GlobleLevel_4": 54,
        "GlobleLevel_5": 315, "GlobleLevel_6": 2147483647, "MemoryLevel": 2147483647})";

// Tablet and phone shapes (the phone layout squashes every screen), a first launch and stores
// left by long play or by something else.
const MonkeyCase kCases[] = {
    {11, {768, 1024}, ""},   {29, {450, 800}, ""},         {4242, {768, 1024}, ""},
    {90001, {450, 800}, ""}, {7, {450, 800}, kNearTheEnd}, {123456789, {768, 1024}, kOddLevels},
};

constexpr double kSecondsPerSeed = 600;

// How ctest and gtest name a case.
void PrintTo(const MonkeyCase& c, std::ostream* os) {
    *os << "seed " << c.seed << " on " << c.frame.width << "x" << c.frame.height
        << (c.store.empty() ? ", first launch" : ", stored levels");
}

class MonkeySeed : public testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeySeed, PlaysEveryGameAndStaysPlayable) {
    const MonkeyCase& c = GetParam();
    Monkey monkey(c.seed, c.frame, c.store);
    const RunSummary s = monkey.play(kSecondsPerSeed);
    ASSERT_FALSE(monkey.failed());
    // The monkey must really travel and play, or the checks along the way prove little.
    EXPECT_GE(s.actions, 1000);
    EXPECT_EQ(s.gamesVisited, kMinigameClasses);
    EXPECT_GE(s.gamesAdvanced.size(), 3u);
    // Streaks of levels reach the level-complete layer, whose buttons the monkey then presses.
    EXPECT_GE(s.levelCompleteShown, 1);
    // Ten minutes over every screen name every picture, sound, font and particle file the game
    // uses: with the assets built, none may be missing (no magenta placeholder, no silent
    // sound).
    if (s.assetsBuilt) {
        EXPECT_EQ(s.warnings, std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySeed, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MonkeyCase>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

TEST(Monkey, SameSeedReplaysToTheSameEnd) {
    std::string first, second;
    {
        Monkey monkey(29, {450, 800});
        first = monkey.play(90).finalState;
    }
    {
        Monkey monkey(29, {450, 800});
        second = monkey.play(90).finalState;
    }
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // A different seed plays differently, so the comparison above does see the input.
    Monkey other(30, {450, 800});
    EXPECT_NE(other.play(90).finalState, first);
}

// The parental gate against a child's random taps: 10 000 times the monkey opens it (by the
// corner button, "More games" or "Rate" in turn) and taps, mashes, drags and uses two fingers on
// whatever the gate shows, or anywhere, until it closes. It never passes, nothing under it
// reacts, and the taps do reach its keys (some tries get a right key or more before they fail).
TEST(Monkey, NeverPassesTheParentalGate) {
    HarnessOptions o = gateOptions();
    o.seed = 5;
    o.frameSize = {450, 800};
    GameHarness h(o);
    ASSERT_TRUE(h.launch());
    h.runSeconds(2.0 + 3.5);
    auto* menu = h.screen<MainScreen>();
    ASSERT_NE(menu, nullptr);
    ParentalGate* gate = menu->gate;
    Dice dice(20261223);
    const tw::Size frame = o.frameSize;

    // What the monkey aims at on the gate: its visible pictures and texts that are not
    // backdrops, in window pixels.
    std::vector<Target> targets;
    std::function<void(tw::Node*)> collect = [&](tw::Node* node) {
        if (!node->isVisible()) return;
        if (dynamic_cast<tw::Sprite*>(node) || dynamic_cast<tw::Label*>(node)) {
            const tw::Rect box = node->boundingBox();
            const tw::Vec2 a = h.toPixels(node->parent(), {box.minX(), box.minY()});
            const tw::Vec2 b = h.toPixels(node->parent(), {box.maxX(), box.maxY()});
            const Target t{(a + b) * 0.5f, {std::abs(b.x - a.x) / 2, std::abs(b.y - a.y) / 2}};
            if (4 * t.half.x * t.half.y < 0.4f * frame.width * frame.height) targets.push_back(t);
        }
        for (const auto& child : node->children()) collect(child.get());
    };
    const auto aim = [&]() -> tw::Vec2 {
        if (targets.empty() || dice.below(5) == 0) {
            return {dice.unit() * frame.width, dice.unit() * frame.height};
        }
        const Target& t =
            targets[static_cast<size_t>(dice.below(static_cast<int>(targets.size())))];
        return {t.centre.x + (dice.unit() * 2 - 1) * 0.6f * t.half.x,
                t.centre.y + (dice.unit() * 2 - 1) * 0.6f * t.half.y};
    };

    const std::array<tw::Sprite*, 3> openers = {menu->cornerButton, menu->moreButton,
                                                menu->rateButton};
    const size_t mark = h.mark();
    int tries = 0, passes = 0, triesWithARightKey = 0, mostRightKeys = 0;
    for (; tries < 10000; ++tries) {
        // Each opener is ready again after its 0.9 s: one of the three every 0.3 s.
        h.runFrames(18);
        h.tapNode(openers[static_cast<size_t>(tries % 3)]);
        if (!gate->isOpen()) {
            ADD_FAILURE() << "the gate did not open at try " << tries;
            break;
        }
        targets.clear();
        collect(gate);
        int best = 0;
        for (int tap = 0; tap < 40 && gate->isOpen(); ++tap) {
            const int roll = dice.below(10);
            if (roll < 7) {
                h.tapPx(aim(), dice.below(2));
            } else if (roll < 9) {
                const tw::Vec2 from = aim(), to = aim();
                h.touchDownPx(from);
                for (int f = 1; f <= 4; ++f) h.touchMovePx(from + (to - from) * (f / 4.0f));
                h.touchUpPx(to);
            } else {
                // Two fingers; the second lands only while the gate is still there (after it
                // closed, a tap is the menu's own business).
                const tw::Vec2 a = aim(), b = aim();
                h.touchDownPx(a, 0);
                if (gate->isOpen()) {
                    h.touchDownPx(b, 1);
                    h.touchUpPx(b, 1);
                }
                h.touchUpPx(a, 0);
            }
            best = std::max(best, gate->rightTaps());
            if (dice.below(4) == 0) h.runFrames(dice.between(1, 6));
        }
        if (!gate->isOpen() && gate->rightTaps() == ParentalGate::kAnswerLength) ++passes;
        if (gate->isOpen()) h.keyBack();
        triesWithARightKey += best > 0;
        mostRightKeys = std::max(mostRightKeys, best);
    }
    EXPECT_EQ(tries, 10000);
    EXPECT_EQ(passes, 0);
    const auto gateLines = h.detailsSince(mark, "gate");
    EXPECT_EQ(std::count(gateLines.begin(), gateLines.end(), "passed"), 0);
    // Nothing left the game and nothing under the gate reacted: no address, no review prompt,
    // no other screen, no setting written.
    for (const auto& r : h.recordsSince(mark)) {
        EXPECT_TRUE(r.kind != "url" && r.kind != "service" && r.kind != "scene" &&
                    r.kind != "store")
            << r.kind << " " << r.detail;
    }
    EXPECT_EQ(h.screen<MainScreen>(), menu);
    // The taps did reach the keys.
    EXPECT_GT(triesWithARightKey, 500);
    EXPECT_GE(mostRightKeys, 2);
}

}  // namespace
