#include "engine/headless/software_rasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/image.h"

namespace tw {

namespace {

constexpr float kInv255 = 1.0f / 255.0f;

struct Rgba {
    float r, g, b, a;
};

inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

inline uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }

inline double floorSmall(double v) {
    const double t = static_cast<double>(static_cast<int64_t>(v));
    return t > v ? t - 1.0 : t;
}

// Bilinear sample at texel coordinates (u, v) in pixels from the top left, texel centres at
// half-integers, edges clamped. Colours are mixed premultiplied so transparent texels do not
// bleed their (meaningless) colour into the edge of a shape.
Rgba sampleBilinear(const Image& img, double u, double v) {
    const double sx = u - 0.5;
    const double sy = v - 0.5;
    // Texel coordinates are small (inside the picture, give or take half a texel), so a cast
    // floors them without a library call per pixel.
    const double fx0 = floorSmall(sx);
    const double fy0 = floorSmall(sy);
    const float fx = static_cast<float>(sx - fx0);
    const float fy = static_cast<float>(sy - fy0);
    const int maxX = img.width - 1;
    const int maxY = img.height - 1;
    const uint8_t* p = img.rgba.data();
    const size_t stride = static_cast<size_t>(img.width) * 4;
    if (fx == 0.0f && fy == 0.0f) {
        // Exactly on a texel centre (pictures drawn at their own size on whole pixels).
        const int x = std::clamp(static_cast<int>(fx0), 0, maxX);
        const int y = std::clamp(static_cast<int>(fy0), 0, maxY);
        const uint8_t* t = p + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
        return {t[0] * kInv255, t[1] * kInv255, t[2] * kInv255, t[3] * kInv255};
    }
    const int x0 = std::clamp(static_cast<int>(fx0), 0, maxX);
    const int x1 = std::clamp(static_cast<int>(fx0) + 1, 0, maxX);
    const int y0 = std::clamp(static_cast<int>(fy0), 0, maxY);
    const int y1 = std::clamp(static_cast<int>(fy0) + 1, 0, maxY);
    const uint8_t* t00 = p + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0) * 4;
    const uint8_t* t10 = p + static_cast<size_t>(y0) * stride + static_cast<size_t>(x1) * 4;
    const uint8_t* t01 = p + static_cast<size_t>(y1) * stride + static_cast<size_t>(x0) * 4;
    const uint8_t* t11 = p + static_cast<size_t>(y1) * stride + static_cast<size_t>(x1) * 4;
    const float w00 = (1.0f - fx) * (1.0f - fy);
    const float w10 = fx * (1.0f - fy);
    const float w01 = (1.0f - fx) * fy;
    const float w11 = fx * fy;
    const float a00 = w00 * t00[3], a10 = w10 * t10[3], a01 = w01 * t01[3], a11 = w11 * t11[3];
    const float a = a00 + a10 + a01 + a11;
    if (a <= 0.0f) return {0, 0, 0, 0};
    const float inv = kInv255 / a;
    // Premultiplied sums divided by the summed alpha give straight colour in 0..1.
    return {(a00 * t00[0] + a10 * t10[0] + a01 * t01[0] + a11 * t11[0]) * inv,
            (a00 * t00[1] + a10 * t10[1] + a01 * t01[1] + a11 * t11[1]) * inv,
            (a00 * t00[2] + a10 * t10[2] + a01 * t01[2] + a11 * t11[2]) * inv, a / 255.0f};
}

// Straight-alpha "over": the source covers the destination by its alpha.
inline void blendOver(uint8_t* dst, Rgba src) {
    const float sa = clamp01(src.a);
    if (sa <= 0.0f) return;
    if (sa >= 1.0f) {
        dst[0] = toByte(src.r);
        dst[1] = toByte(src.g);
        dst[2] = toByte(src.b);
        dst[3] = 255;
        return;
    }
    const float da = dst[3] * kInv255;
    const float keep = da * (1.0f - sa);
    const float oa = sa + keep;
    const float inv = 1.0f / oa;
    dst[0] = toByte((src.r * sa + dst[0] * kInv255 * keep) * inv);
    dst[1] = toByte((src.g * sa + dst[1] * kInv255 * keep) * inv);
    dst[2] = toByte((src.b * sa + dst[2] * kInv255 * keep) * inv);
    dst[3] = toByte(oa);
}

bool finite(double v) { return std::isfinite(v); }

}  // namespace

Framebuffer::Framebuffer(int w, int h)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

Color4B Framebuffer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void drawQuad(const DrawQuad& quad, Framebuffer& fb) {
    drawQuad(quad, fb, PixelRect{0, 0, fb.width, fb.height});
}

void drawQuad(const DrawQuad& quad, Framebuffer& fb, const PixelRect& clip) {
    const PixelRect area = clipRect(clip, PixelRect{0, 0, fb.width, fb.height});
    if (area.empty()) return;
    if (!(quad.width > 0.0f && quad.height > 0.0f)) return;
    const Image* img = quad.image;
    if (img && (img->width <= 0 || img->height <= 0 ||
                img->rgba.size() != static_cast<size_t>(img->width) * img->height * 4)) {
        return;
    }
    const Affine& m = quad.transform;
    const double a = m.a, b = m.b, c = m.c, d = m.d, tx = m.tx, ty = m.ty;
    const double det = a * d - b * c;
    if (!finite(det) || std::fabs(det) < 1e-12 || !finite(tx) || !finite(ty)) return;

    // Window-space box of the quad's four corners, clipped to the framebuffer.
    QuadBounds box;
    if (!quadBounds(quad, box)) return;
    const double w = quad.width, h = quad.height;
    const int x0 = std::max(area.x, static_cast<int>(std::floor(box.minX)));
    const int x1 = std::min(area.x + area.width, static_cast<int>(std::ceil(box.maxX)));
    const int y0 = std::max(area.y, static_cast<int>(std::floor(box.minY)));
    const int y1 = std::min(area.y + area.height, static_cast<int>(std::ceil(box.maxY)));
    if (x0 >= x1 || y0 >= y1) return;

    // Window pixel -> quad local space.
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double itx = -(ia * tx + ic * ty);
    const double ity = -(ib * tx + id * ty);
    const Color4F col = quad.color;
    // Local units -> texel units; the image's top row sits at local y = height.
    const double uScale = img ? img->width / w : 0.0;
    const double vScale = img ? img->height / h : 0.0;

    for (int y = y0; y < y1; ++y) {
        const double py = y + 0.5;
        uint8_t* row = fb.rgba.data() + static_cast<size_t>(y) * fb.width * 4;
        const double px0 = x0 + 0.5;
        for (int x = x0; x < x1; ++x) {
            // Computed afresh for each pixel (not accumulated) so no error builds up along a row.
            const double px = px0 + (x - x0);
            const double lx = ia * px + ic * py + itx;
            const double ly = ib * px + id * py + ity;
            // Half-open edges: two quads sharing an edge never both cover a pixel.
            if (lx < 0.0 || lx >= w || ly < 0.0 || ly >= h) continue;
            Rgba src;
            if (img) {
                const Rgba t = sampleBilinear(*img, lx * uScale, (h - ly) * vScale);
                src = {t.r * col.r, t.g * col.g, t.b * col.b, t.a * col.a};
            } else {
                src = {col.r, col.g, col.b, col.a};
            }
            blendOver(row + static_cast<size_t>(x) * 4, src);
        }
    }
}

void rasterize(const RenderList& list, Framebuffer& fb) {
    rasterizeInside(list, fb, PixelRect{0, 0, fb.width, fb.height});
}

void rasterizeInside(const RenderList& list, Framebuffer& fb, const PixelRect& clip) {
    const PixelRect area = clipRect(clip, PixelRect{0, 0, fb.width, fb.height});
    if (area.empty()) return;
    const Color4F cc = list.clearColor;
    const uint8_t clear[4] = {toByte(cc.r), toByte(cc.g), toByte(cc.b), toByte(cc.a)};
    for (int y = area.y; y < area.y + area.height; ++y) {
        uint8_t* p = fb.rgba.data() + (static_cast<size_t>(y) * fb.width + area.x) * 4;
        for (int x = 0; x < area.width; ++x, p += 4) {
            p[0] = clear[0];
            p[1] = clear[1];
            p[2] = clear[2];
            p[3] = clear[3];
        }
    }
    for (const DrawQuad& q : list.quads()) drawQuad(q, fb, area);
}

}  // namespace tw
