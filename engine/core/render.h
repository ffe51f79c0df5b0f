// What a frame looks like, as a flat list of textured quads in drawing order, for backends to
// draw (software rasteriser, SDL renderer, WebGL). Built from the running scene (and the fade
// overlay) by Director::render.
#pragma once

#include <vector>

#include "engine/core/geometry.h"

namespace tw {

struct Image;

struct DrawQuad {
    // Null: a solid rectangle of `color`.
    const Image* image = nullptr;
    // Maps the quad's local space (0..width, 0..height, y up; for an image, pixel units with
    // the image's top row at y = height) to window pixels (origin top left, y down).
    Affine transform;
    float width = 0.0f;
    float height = 0.0f;
    // Tint and opacity multiplied into every texel (straight alpha), channels 0..1.
    Color4F color;
};

class RenderList {
public:
    void clear() { quads_.clear(); }
    void add(const DrawQuad& q) { quads_.push_back(q); }
    const std::vector<DrawQuad>& quads() const { return quads_; }
    // Background colour of the frame (behind everything).
    Color4F clearColor{0, 0, 0, 1};

private:
    std::vector<DrawQuad> quads_;
};

}  // namespace tw
