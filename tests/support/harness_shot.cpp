/*
 * Draws whatever the director holds without stepping the clock, so the caller first runs the
 * harness to the wanted moment; the image takes the director's frame size, any fraction of a pixel
 * cut off.
 */
#include "tests/support/harness_shot.h"

#include <cstdio>

#include "engine/headless/png_writer.h"
#include "engine/headless/software_rasterizer.h"
#include "tests/support/game_harness.h"

bool writeHarnessShot(GameHarness& harness, const std::string& path, const char* program) {
    tw::RenderList list;
    harness.director().render(list);
    const tw::Size frame = harness.director().frameSize();
    tw::Framebuffer fb(static_cast<int>(frame.width), static_cast<int>(frame.height));
    tw::rasterize(list, fb);
    if (!tw::writePng(path, fb)) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}
