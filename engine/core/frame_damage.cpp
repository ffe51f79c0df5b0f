/*
 * Finds which window pixels must be redrawn by comparing the quads of this frame with those of the
 * last. update() reduces the quads to keys that hold a pixel box, skips the run both frames share
 * at the front and at the back, and collects the old and new boxes of what differs in between.
 * mergeDown() then turns these into a few boxes that do not overlap, and too large a share of the
 * window becomes a full redraw. The keys are kept as the next frame's reference.
 */
#include "engine/core/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/image.h"

namespace tw {

namespace {

// Boxes that only share an edge do not overlap: x 0 to 10 and x 10 to 20 stay separate.
bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool sameAffine(const Affine& a, const Affine& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool sameColor(const Color4F& a, const Color4F& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// An empty box must not take part in the minimum and maximum, or its position would stretch the
// result.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect clipRect(const PixelRect& r, const PixelRect& bounds) {
    const int x0 = std::max(r.x, bounds.x);
    const int y0 = std::max(r.y, bounds.y);
    const int x1 = std::min(r.x + r.width, bounds.x + bounds.width);
    const int y1 = std::min(r.y + r.height, bounds.y + bounds.height);
    // A miss would otherwise give a negative width or height.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// An affine map takes a rectangle's extremes to its corners, so the four mapped corners bound the
// whole quad, turned or skewed.
bool quadBounds(const DrawQuad& quad, QuadBounds& out) {
    const Affine& m = quad.transform;
    const double w = quad.width, h = quad.height;
    const double xs[4] = {m.tx, m.a * w + m.tx, m.c * h + m.tx, m.a * w + m.c * h + m.tx};
    const double ys[4] = {m.ty, m.b * w + m.ty, m.d * h + m.ty, m.b * w + m.d * h + m.ty};
    double minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) ||
        !std::isfinite(maxY)) {
        return false;
    }
    // Keeps the later conversion to int in range, with room for a margin and for the differences.
    const double limit = 1.0e7;
    out.minX = std::clamp(minX, -limit, limit);
    out.maxX = std::clamp(maxX, -limit, limit);
    out.minY = std::clamp(minY, -limit, limit);
    out.maxY = std::clamp(maxY, -limit, limit);
    return true;
}

// Rounds outwards, so partly covered pixels count: x from 10.2 to 20.5 with margin 1 gives 9 to
// 22, a width of 13. Quads without size or opacity get an empty box.
PixelRect quadPixelBox(const DrawQuad& quad, int windowWidth, int windowHeight, int margin) {
    if (!(quad.width > 0.0f) || !(quad.height > 0.0f) || !(quad.color.a > 0.0f)) return {};
    QuadBounds b;
    if (!quadBounds(quad, b)) return {};
    const int x0 = static_cast<int>(std::floor(b.minX)) - margin;
    const int y0 = static_cast<int>(std::floor(b.minY)) - margin;
    const int x1 = static_cast<int>(std::ceil(b.maxX)) + margin;
    const int y1 = static_cast<int>(std::ceil(b.maxY)) + margin;
    return clipRect({x0, y0, x1 - x0, y1 - y0}, {0, 0, windowWidth, windowHeight});
}

FrameDamage::QuadKey FrameDamage::keyOf(const DrawQuad& quad) const {
    QuadKey key;
    key.hasImage = quad.image != nullptr;
    key.imageId = key.hasImage ? quad.image->id : 0;
    key.imageVersion = key.hasImage ? quad.image->version : 0;
    key.quad = quad;
    // The image is compared by id and version, so no pointer outlives the frame in the key.
    key.quad.image = nullptr;
    key.box = quadPixelBox(quad, width_, height_, kMargin);
    return key;
}

// The box needs no comparison: it follows from these fields and the window size, and a new size
// forces a full redraw anyway.
bool FrameDamage::same(const QuadKey& a, const QuadKey& b) {
    return a.hasImage == b.hasImage && a.imageId == b.imageId && a.imageVersion == b.imageVersion &&
           a.quad.width == b.quad.width && a.quad.height == b.quad.height &&
           sameAffine(a.quad.transform, b.quad.transform) && sameColor(a.quad.color, b.quad.color);
}

void FrameDamage::add(const PixelRect& r) {
    if (!r.empty()) rects_.push_back(r);
}

int64_t FrameDamage::damagedArea() const {
    int64_t area = 0;
    for (const PixelRect& r : rects_) area += r.area();
    return area;
}

void FrameDamage::mergeDown() {
    // Overlapping boxes become one, so no pixel is drawn twice.
    for (bool merged = true; merged;) {
        // A grown box may now meet one it missed before, so the search starts over after each
        // merge.
        merged = false;
        for (size_t i = 0; i < rects_.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                if (!overlaps(rects_[i], rects_[j])) continue;
                rects_[i] = unite(rects_[i], rects_[j]);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
    // Then the two whose union wastes the fewest pixels, until few enough are left; a union
    // may meet a third box, which it then swallows.
    while (rects_.size() > static_cast<size_t>(kMaxRects)) {
        size_t bi = 0, bj = 1;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < rects_.size(); ++i) {
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                // Two 10x10 boxes side by side with a gap of 10 unite to 30x10: 300 - 200 = 100
                // wasted pixels.
                const int64_t waste =
                    unite(rects_[i], rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        }
        rects_[bi] = unite(rects_[bi], rects_[bj]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
        for (size_t k = 0; k < rects_.size();) {
            if (k != bi && overlaps(rects_[bi], rects_[k])) {
                rects_[bi] = unite(rects_[bi], rects_[k]);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(k));
                // Erasing an earlier box moves the united one down a place; k then restarts, as
                // the larger box may reach boxes already passed.
                if (k < bi) --bi;
                k = 0;
            } else {
                ++k;
            }
        }
    }
}

DamageKind FrameDamage::update(const RenderList& list, int windowWidth, int windowHeight) {
    const bool resized = windowWidth != width_ || windowHeight != height_;
    // Must be set before keyOf(), which clips to them.
    width_ = windowWidth;
    height_ = windowHeight;
    next_.clear();
    next_.reserve(list.quads().size());
    for (const DrawQuad& q : list.quads()) next_.push_back(keyOf(q));
    rects_.clear();

    const PixelRect window{0, 0, width_, height_};
    const Color4F& c = list.clearColor;
    const bool clearChanged = !sameColor(c, lastClear_);
    if (!valid_ || resized || clearChanged) {
        kind_ = DamageKind::Full;
    } else {
        const size_t oldCount = last_.size();
        const size_t newCount = next_.size();
        size_t head = 0;
        while (head < oldCount && head < newCount && same(last_[head], next_[head])) ++head;
        size_t tail = 0;
        // The tail may not reach into the head: from A A to A the head is 1 and the tail stays 0,
        // so the second A counts as removed.
        while (tail < oldCount - head && tail < newCount - head &&
               same(last_[oldCount - 1 - tail], next_[newCount - 1 - tail])) {
            ++tail;
        }
        const size_t oldEnd = oldCount - tail;
        const size_t newEnd = newCount - tail;
        if (oldEnd - head == newEnd - head) {
            // Runs of equal length: quads changed in place (something moved, faded, turned).
            for (size_t i = head; i < oldEnd; ++i) {
                if (same(last_[i], next_[i])) continue;
                add(last_[i].box);
                add(next_[i].box);
            }
        } else {
            // With unequal lengths the quads no longer pair up, so both runs count whole. From A B
            // C to A X B C, only X's box is added.
            for (size_t i = head; i < oldEnd; ++i) add(last_[i].box);
            for (size_t i = head; i < newEnd; ++i) add(next_[i].box);
        }
        mergeDown();
        kind_ = rects_.empty() ? DamageKind::None : DamageKind::Partial;
        // The sum counts no pixel twice, since mergeDown() has left no overlaps.
        if (kind_ == DamageKind::Partial &&
            static_cast<double>(damagedArea()) > kFullShare * static_cast<double>(window.area())) {
            kind_ = DamageKind::Full;
        }
    }
    if (kind_ == DamageKind::Full) {
        rects_.clear();
        add(window);
    }
    // Done after full redraws too, so the next frame compares against this one; the old storage is
    // reused for its keys.
    std::swap(last_, next_);
    lastClear_ = c;
    valid_ = true;
    return kind_;
}

}  // namespace tw
