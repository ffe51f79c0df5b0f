// What redrawing only the damaged parts of frames saves: the real game, headless at the
// desktop window's 450 x 800, on the main menu (its idle animations), on an idle board and
// through a drag, each drawn by the software rasteriser both ways. Prints per moment the share
// of frames equal to the last, the mean damaged share of the window and the drawing time per
// frame, full and partial; `idle` is the share of frames in which the loop may sleep.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app_factory.h"
#include "app/splace_screen.h"
#include "engine/core/frame_damage.h"
#include "engine/core/idle_sleep.h"
#include "engine/core/tarnwick_engine.h"
#include "engine/headless/headless_host.h"
#include "engine/headless/software_rasterizer.h"
#include "menus/main_screen.h"
#include "minigames/all_minigames.h"

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 800;
constexpr int kFrames = 120;

std::unique_ptr<tw::HeadlessHost> gameAt(const std::vector<std::string>& script) {
    tw::HeadlessOptions options;
    options.seed = 1;
    options.windowSize = tw::Size(kWidth, kHeight);
    options.assetsDir = TW_BENCH_ASSET_DIR;
    auto host = std::make_unique<tw::HeadlessHost>(options, [](const tw::HostInfo& info) {
        SplaceScreen::setNextScene(&MainScreen::createScene);
        registerAllMinigames();
        return createGameApp(info);
    });
    if (!host->launch()) return nullptr;
    std::string error;
    for (const std::string& line : script) {
        tw::ScriptCommand command;
        if (!tw::parseScriptLine(line, command, error)) return nullptr;
        host->run(command, std::cout, error);
    }
    return host;
}

// Menu after its entry, the first game's board after the hand's first move, and that board
// during a drag from its first word (the finger moves every frame).
const std::vector<std::string> kMenu = {"wait 7"};
const std::vector<std::string> kBoard = {"wait 7", "tap 225 400", "wait 3", "tap 117 241",
                                         "wait 8"};

void redraw(benchmark::State& state, const std::vector<std::string>& script, bool drag,
            bool partial) {
    auto host = gameAt(script);
    if (!host) {
        state.SkipWithError("the game did not start");
        return;
    }
    tw::Director& director = host->engine().director();
    tw::EventDispatcher& input = director.eventDispatcher();
    tw::IdleSleep idle(director);
    tw::Framebuffer fb(kWidth, kHeight);
    tw::FrameDamage damage;
    tw::RenderList list;
    int64_t frames = 0, unchanged = 0, idleFrames = 0;
    double damaged = 0.0;
    int step = 0;
    if (drag) input.touchBegan(0, tw::Vec2(94, 266));
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i, ++step) {
            if (drag) {
                input.touchMoved(0, tw::Vec2(150.0f + static_cast<float>(step % 120),
                                             266.0f + static_cast<float>(step % 40)));
            }
            director.step(1.0 / 60.0);
            idleFrames += idle.sleepTicks() > 0;
            list.clear();
            director.render(list);
            if (!partial) damage.invalidate();
            damage.update(list, kWidth, kHeight);
            for (const tw::PixelRect& r : damage.rects()) tw::rasterizeInside(list, fb, r);
            ++frames;
            unchanged += damage.kind() == tw::DamageKind::None;
            damaged += static_cast<double>(damage.damagedArea()) / (kWidth * kHeight);
        }
    }
    state.counters["frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["unchanged"] = static_cast<double>(unchanged) / static_cast<double>(frames);
    state.counters["damaged"] = damaged / static_cast<double>(frames);
    state.counters["idle"] = static_cast<double>(idleFrames) / static_cast<double>(frames);
}

void BM_MenuFull(benchmark::State& s) { redraw(s, kMenu, false, false); }
void BM_MenuPartial(benchmark::State& s) { redraw(s, kMenu, false, true); }
void BM_BoardFull(benchmark::State& s) { redraw(s, kBoard, false, false); }
void BM_BoardPartial(benchmark::State& s) { redraw(s, kBoard, false, true); }
void BM_DragFull(benchmark::State& s) { redraw(s, kBoard, true, false); }
void BM_DragPartial(benchmark::State& s) { redraw(s, kBoard, true, true); }

BENCHMARK(BM_MenuFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuPartial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardPartial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragPartial)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
