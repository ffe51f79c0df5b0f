// Which GL renderer names mean "drawn on the CPU", so the window is drawn by SDL's software
// renderer instead.
#include "engine/sdl/renderer_choice.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(RendererChoice, MesaCpuRasterisersAreSoftwareAndGpusAreNot) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSoftwareGlRenderer(c.glRenderer), c.software) << c.glRenderer;
}

}  // namespace
}  // namespace tw
