// The headless backend's software rasteriser: draws a frame's RenderList into an RGBA8
// framebuffer the size of the window. Only a `shot` uses it, so plain headless runs never pay
// for pixels.
//
// Every quad is drawn with its full affine transform: each pixel centre inside the quad's
// bounding box is mapped back into the quad's local space and, when it falls inside, the image
// is sampled bilinearly, multiplied by the quad's colour (tint and opacity) and blended "over"
// the framebuffer with straight alpha. The result depends only on the list, so the same frame
// gives the same bytes on every run.
//
//   tw::RenderList list;
//   director.render(list);
//   tw::Framebuffer fb(768, 1024);
//   tw::rasterize(list, fb);
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/frame_damage.h"
#include "engine/core/geometry.h"
#include "engine/core/render.h"

namespace tw {

struct Framebuffer {
    Framebuffer() = default;
    Framebuffer(int w, int h);
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
    // The pixel at (x, y), origin top left; (0,0,0,0) outside.
    Color4B pixel(int x, int y) const;
};

// Fills fb with the list's clear colour, then draws every quad in order.
void rasterize(const RenderList& list, Framebuffer& fb);
// Clears and redraws only the pixels inside `clip`, leaving the rest as it was: over the last
// frame's picture, with the clip a damaged rectangle of FrameDamage, the result is the same
// bytes as rasterize().
void rasterizeInside(const RenderList& list, Framebuffer& fb, const PixelRect& clip);
// Draws one quad over what fb already holds (only inside `clip`).
void drawQuad(const DrawQuad& quad, Framebuffer& fb);
void drawQuad(const DrawQuad& quad, Framebuffer& fb, const PixelRect& clip);

}  // namespace tw
