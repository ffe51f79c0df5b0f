// What one frame costs: the engine's update on the busiest game screen (100 nodes running
// sequences plus three particle systems of 150 particles), the same with 1000 nodes to see how
// the cost grows, and the software rasteriser drawing a typical screen at 768 x 1024.
// Each figure is printed as "frame" = time per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/tarnwick_engine.h"
#include "engine/headless/png_writer.h"
#include "engine/headless/software_rasterizer.h"

namespace {

// One step is a 60 Hz frame, so the 120 warm-up steps in Screen add up to 2.0 s.
constexpr double kFrame = 1.0 / 60.0;

// Stays empty until writeAssets has made its folder, which is how main recognises failure.
std::string gAssets;

// Writes a test picture whose green channel varies by column: green 200 at x = 31 becomes 200 ^ 31
// = 215. With roundShape, pixels outside the inscribed ellipse get alpha 0, so the file has
// transparent corners.
void writeImage(const std::string& name, int w, int h, tw::Color4B c, bool roundShape) {
    tw::Framebuffer fb(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = fb.rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
            // Offsets run from the picture's centre to the pixel's centre, as fractions of its
            // size. In a 96 x 96 picture the corner gives dx = dy = -0.495, and the squares sum to
            // 0.49, beyond the 0.25 limit.
            const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            const bool inside = !roundShape || dx * dx + dy * dy < 0.25f;
            p[0] = c.r;
            p[1] = static_cast<uint8_t>(c.g ^ (x & 31));
            p[2] = c.b;
            p[3] = inside ? c.a : 0;
        }
    }
    tw::writePng(gAssets + "/" + name, fb);
}

void writeAssets() {
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/tarnwick-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    gAssets = pattern;
    writeImage("bg.png", 768, 1024, {90, 170, 230, 255}, false);
    writeImage("item.png", 96, 96, {250, 200, 60, 255}, true);
    writeImage("star.png", 32, 32, {255, 255, 255, 255}, true);
    std::ofstream plist(gAssets + "/burst.plist");
    plist << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>emitterType</key><integer>0</integer>
<key>duration</key><real>-1</real>
<key>maxParticles</key><integer>150</integer>
<key>particleLifespan</key><real>1.0</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
<key>speed</key><real>150</real><key>speedVariance</key><real>50</real>
<key>gravityx</key><real>0</real><key>gravityy</key><real>-100</real>
<key>startParticleSize</key><real>24</real><key>finishParticleSize</key><real>6</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
<key>finishColorAlpha</key><real>0</real>
<key>rotationEnd</key><real>180</real>
<key>textureFileName</key><string>star.png</string>
</dict></plist>
)";
    const char* font = "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf";
    std::error_code ec;
    // The error_code overload keeps a missing font from throwing; BM_EngineUpdate creates no
    // labels and doesn't need it.
    std::filesystem::copy_file(font, gAssets + "/calibrib.ttf", ec);
}

// A game screen: a background, `nodes` sprites each running a looping sequence, three
// particle systems and a few labels.
struct Screen {
    explicit Screen(int nodes, int labels) {
        tw::EngineSetup setup;
        setup.assetsDir = gAssets;
        // The store sits inside the temporary folder, so main's final remove_all takes it too.
        setup.storage = std::make_unique<tw::FileStorage>(gAssets + "/store");
        setup.seed = 1;
        engine = std::make_unique<tw::Engine>(std::move(setup));
        tw::Director& d = engine->director();
        d.setDesignResolution(tw::Size(768, 1024), tw::ResolutionPolicy::ExactFit);
        auto scene = tw::Scene::create();
        auto layer = tw::makeRef<tw::Layer>();
        layer->init();
        scene->addChild(layer);
        auto bg = tw::Sprite::create("bg.png");
        bg->setPosition(384, 512);
        layer->addChild(bg, -1);
        for (int i = 0; i < nodes; ++i) {
            auto s = tw::Sprite::create("item.png");
            // Scatters the sprites without randomness, x in 40..739 and y in 60..959. Sprite 11
            // lands at 40 + 737 % 700 = 77 and 60 + 1441 % 900 = 601.
            s->setPosition(40.0f + (i * 67) % 700, 60.0f + (i * 131) % 900);
            s->setScale(0.6f);
            // One round lasts 2.3 s and undoes its own moves and scaling, so sprites stay near
            // their places however many frames are measured; only the rotation gains 30 degrees a
            // round.
            s->runAction(tw::repeatForever(tw::sequence(
                tw::moveBy(0.4f, tw::Vec2(10, 0)), tw::scaleTo(0.3f, 0.7f), tw::rotateBy(0.5f, 30),
                tw::fadeTo(0.2f, 200), tw::moveBy(0.4f, tw::Vec2(-10, 0)), tw::scaleTo(0.3f, 0.6f),
                tw::fadeTo(0.2f, 255))));
            layer->addChild(s);
        }
        for (int i = 0; i < 3; ++i) {
            auto p = tw::ParticleSystem::create("burst.plist");
            p->setPosition(200.0f + 180 * i, 500);
            layer->addChild(p, 1);
        }
        for (int i = 0; i < labels; ++i) {
            auto l = tw::Label::createWithTTF("LEVEL " + std::to_string(i + 1), "calibrib.ttf", 48);
            l->setPosition(384, 900.0f - 60 * i);
            l->enableShadow(tw::Color4B(0, 0, 0, 128), tw::Size(2, -2), 0);
            layer->addChild(l, 2);
        }
        d.runWithScene(scene);
        // Two seconds in, the particle systems are full and every sequence is mid-way.
        for (int i = 0; i < 120; ++i) d.step(kFrame);
    }
    std::unique_ptr<tw::Engine> engine;
};

// Call after the timing loop. The rate is iterations per second and kInvert turns it over: 600
// iterations in 0.3 s give 2000 per second, shown as 500 us.
void perFrame(benchmark::State& state) {
    state.counters["frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The Screen is built and warmed up before the loop, so only step is timed. Each iteration carries
// on from the last one's state.
void BM_EngineUpdate(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)), 0);
    tw::Director& d = screen.engine->director();
    for (auto _ : state) d.step(kFrame);
    perFrame(state);
}
BENCHMARK(BM_EngineUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Nothing steps inside the loop, so every iteration draws the same moment. The framebuffer is
// allocated once, outside the timing.
void BM_RasteriseTypicalScreen(benchmark::State& state) {
    Screen screen(20, 3);
    tw::Director& d = screen.engine->director();
    tw::RenderList list;
    tw::Framebuffer fb(768, 1024);
    for (auto _ : state) {
        list.clear();
        d.render(list);
        tw::rasterize(list, fb);
        // Makes the pixel pointer count as used, so the compiler can't treat the drawing as having
        // no result.
        benchmark::DoNotOptimize(fb.rgba.data());
    }
    // The list still holds the last iteration's frame here, so this is a per-frame count.
    state.counters["quads"] = static_cast<double>(list.quads().size());
    perFrame(state);
}
BENCHMARK(BM_RasteriseTypicalScreen)->Unit(benchmark::kMillisecond);

}  // namespace

// The assets must exist before the benchmarks run, because each Screen loads them from disk.
int main(int argc, char** argv) {
    writeAssets();
    if (gAssets.empty()) {
        std::fprintf(stderr, "engine_bench: no temporary folder for the assets\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // A failed removal is ignored and leaves the exit code at 0.
    std::filesystem::remove_all(gAssets, ec);
    return 0;
}
