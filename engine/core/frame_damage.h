// Which parts of the window a frame changes, found by comparing its draw list with the last
// one's, so that a backend redraws and presents only those parts (or nothing at all).
//
// Two lists are matched quad by quad in drawing order: the quads both start and end with are
// kept, and of the quads between, those at the same place of two equally long runs are paired.
// Every quad that is not paired with an identical one damages its pixel box in the frame it
// belongs to (the old box for what went, the new box for what came). A pixel outside every
// damaged box is then covered by the same quads in the same order in both frames, so drawing
// only inside the boxes, over the kept picture, gives the same pixels as a full redraw.
//
//   tw::FrameDamage damage;
//   damage.update(list, width, height);
//   if (damage.kind() == tw::DamageKind::None) return;          // nothing to draw or present
//   for (const tw::PixelRect& r : damage.rects()) redrawInside(r);
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/render.h"

namespace tw {

// Window pixels, origin top left, y down; half open (x .. x + width).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    int64_t area() const { return static_cast<int64_t>(width) * height; }
    bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// The smallest rectangle holding both (an empty one adds nothing).
PixelRect unite(const PixelRect& a, const PixelRect& b);
// The part of `r` inside `bounds` (empty when they do not meet).
PixelRect clipRect(const PixelRect& r, const PixelRect& bounds);
// The window-space box around a quad's four transformed corners, each side clamped to
// +-1e7 pixels so that a quad blown up to absurd sizes stays in int range once rounded. False,
// leaving `out` alone, when a corner is not a finite number.
struct QuadBounds {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};
bool quadBounds(const DrawQuad& quad, QuadBounds& out);
// The window pixels a quad can touch: its transformed corners' box, grown by `margin` pixels
// (a GPU's filtering may reach a pixel past the exact edge), clipped to the window. Empty for a
// quad that draws nothing.
PixelRect quadPixelBox(const DrawQuad& quad, int windowWidth, int windowHeight, int margin);

enum class DamageKind {
    None,     // the frame equals the last one: draw and present nothing
    Partial,  // redraw and present rects() only
    Full,     // redraw and present the whole window (rects() holds the window)
};

class FrameDamage {
public:
    // Rectangles are merged to at most this many; more small ones cost more than they save.
    static constexpr int kMaxRects = 4;
    // Past this share of the window a full redraw is as cheap and simpler.
    static constexpr double kFullShare = 0.6;
    // Pixels added around each quad's box.
    static constexpr int kMargin = 1;

    // Compares `list` with the list of the last update and remembers it for the next.
    DamageKind update(const RenderList& list, int windowWidth, int windowHeight);
    // The window lost what it showed (uncovered, resized, a new buffer): the next update is full.
    void invalidate() { valid_ = false; }
    DamageKind kind() const { return kind_; }
    const std::vector<PixelRect>& rects() const { return rects_; }
    // Damaged pixels of the last update (the window's for a full one).
    int64_t damagedArea() const;

private:
    // A quad as it was drawn, without a pointer that may dangle by the next frame.
    struct QuadKey {
        uint64_t imageId = 0;
        uint32_t imageVersion = 0;
        bool hasImage = false;
        DrawQuad quad;
        PixelRect box;
    };
    QuadKey keyOf(const DrawQuad& quad) const;
    static bool same(const QuadKey& a, const QuadKey& b);
    void add(const PixelRect& r);
    void mergeDown();

    std::vector<QuadKey> last_;
    std::vector<QuadKey> next_;
    Color4F lastClear_;
    int width_ = 0;
    int height_ = 0;
    bool valid_ = false;
    DamageKind kind_ = DamageKind::Full;
    std::vector<PixelRect> rects_;
};

}  // namespace tw
