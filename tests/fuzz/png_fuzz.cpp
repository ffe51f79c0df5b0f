// A picture file as the game reads it: the texture cache's header check and decode, the edge
// bleeding the GPU backends apply, and a sprite's quad drawn from it, scaled and turned.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/file_read.h"
#include "engine/core/image.h"
#include "engine/core/log.h"
#include "engine/core/render.h"
#include "engine/headless/software_rasterizer.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Returning -1 tells libFuzzer to keep the input out of its corpus.
    if (size > tw::kPictureMaxBytes) return -1;
    tw::fuzz::writeScratchFile("picture.png", data, size);
    // A new log for each input, so the warning count below belongs to this picture alone.
    tw::EventLog log;
    tw::TextureCache cache(tw::fuzz::scratchFolder(), &log);
    std::shared_ptr<const tw::Image> image = cache.acquire("picture.png");
    tw::fuzz::require(image != nullptr, "the cache always hands out a picture");
    // One side is widened to 64 bits before multiplying, so a huge width and height cannot
    // overflow int and slip under the limit.
    tw::fuzz::require(
        image->width > 0 && image->height > 0 &&
            int64_t{image->width} * image->height <= tw::TextureCache::kMaxPicturePixels,
        "a picture is within the size the cache allows");
    tw::fuzz::require(image->rgba.size() == static_cast<size_t>(image->width) *
                                                static_cast<size_t>(image->height) * 4,
                      "a picture holds four bytes per pixel");
    // Compares two truths, so it fails both for a placeholder without exactly one warning and for
    // a decoded picture that logged one.
    tw::fuzz::require(image->placeholder == (log.warningCount(tw::Warning::BrokenImage) == 1),
                      "a placeholder comes with one warning, a decoded picture with none");

    std::vector<uint8_t> bled;
    tw::bleedIntoTransparent(*image, bled);
    tw::fuzz::require(bled.size() == image->rgba.size(), "bleeding keeps the picture's size");

    tw::RenderList list;
    tw::DrawQuad quad;
    // The quad holds a plain pointer, so the shared pointer above must outlive the rasterize call.
    quad.image = image.get();
    quad.width = static_cast<float>(image->width);
    quad.height = static_cast<float>(image->height);
    // Fits the longer side to 48 pixels: 96 by 32 gets scale 0.5 and is drawn 48 by 16. The size
    // check above keeps the divisor from being zero.
    const float scale = 48.0f / static_cast<float>(std::max(image->width, image->height));
    quad.transform = tw::Affine::translation(24, 24) * tw::Affine::rotationClockwise(30) *
                     tw::Affine::scaling(scale, scale);
    quad.color = {1, 1, 1, 0.8f};
    list.add(quad);
    tw::Framebuffer frame(64, 64);
    tw::rasterize(list, frame);
    return 0;
}
