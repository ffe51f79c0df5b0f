// Helpers shared by the headless backend's tests: fixture pictures written as real PNG files,
// and a fresh engine on a temporary asset folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/tarnwick_engine.h"
#include "engine/headless/png_writer.h"
#include "engine/headless/software_rasterizer.h"

namespace tw::testing {

// A folder of its own for the running test, emptied first.
inline std::string freshTestDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& ch : name) {
        if (ch == '/') ch = '_';
    }
    const std::filesystem::path dir = std::filesystem::path(TW_TEST_TMP_DIR) / "tmp" / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Writes a w x h PNG whose pixel (x, y) (origin top left) is colorAt(x, y).
inline void writeImage(const std::string& path, int w, int h,
                       const std::function<Color4B(int, int)>& colorAt) {
    Framebuffer fb(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color4B c = colorAt(x, y);
            uint8_t* p = fb.rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    ASSERT_TRUE(writePng(path, fb)) << path;
}

inline void writeSolidImage(const std::string& path, int w, int h, Color4B c) {
    writeImage(path, w, h, [c](int, int) { return c; });
}

// An engine whose assets are the test's folder, with a running scene of one layer.
struct EngineFixture {
    explicit EngineFixture(Size window = Size(768, 1024)) : dir(freshTestDir()) {
        EngineSetup setup;
        setup.assetsDir = dir;
        setup.frameSize = window;
        std::filesystem::create_directories(dir + "/store");
        setup.storage = std::make_unique<FileStorage>(dir + "/store");
        eng = std::make_unique<Engine>(std::move(setup));
        eng->director().setFrameSize(window);
        eng->director().setDesignResolution(Size(768, 1024), ResolutionPolicy::ExactFit);
        auto scene = Scene::create();
        auto l = makeRef<Layer>();
        l->init();
        layer = l.get();
        scene->addChild(l);
        eng->director().runWithScene(scene);
    }
    Framebuffer shot() {
        RenderList list;
        eng->director().render(list);
        const Size window = eng->director().frameSize();
        Framebuffer fb(static_cast<int>(window.width), static_cast<int>(window.height));
        rasterize(list, fb);
        return fb;
    }
    std::string dir;
    std::unique_ptr<Engine> eng;
    Layer* layer = nullptr;
};

}  // namespace tw::testing
