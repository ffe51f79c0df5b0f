/*
 * Draws a RenderList through an SDL renderer, repainting only what changed since the last picture.
 * drawIfChanged lets damage_ compare lists, paints the damaged rectangles through drawInside, and
 * leaves it to present to show them. This works only while the earlier picture survives: kept_
 * tells whether it lives in the window's surface, in canvas_ or nowhere. Quads normally become
 * textured triangles batched by texture. For SDL's software renderer, snap first rounds upright
 * quads to whole pixels, to be copied from ready-scaled textures, and turned pictures are
 * rasterised here. Textures are cached by image id and dropped once undrawn for long enough.
 */
#include "engine/sdl/sdl_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/image.h"

namespace tw {

// Rounds to the nearest byte and clamps outside 0..1: 0.5 gives 127.5, which rounds up to 128.
// snap relies on a byte surviving the trip to float and back.
uint8_t colorByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // also catches NaN
    if (channel >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(channel * 255.0f));
}

// Local space has its origin at the bottom left with y upwards, while texture rows run downwards,
// so local y = h pairs with v = 0. The corners go round the quad, which makes 0 and 2 opposite;
// drawInside's index lists and its centre point depend on that.
void quadVertices(const DrawQuad& quad, SDL_Vertex out[4]) {
    const float w = quad.width;
    const float h = quad.height;
    // Corners in the order SDL's own copy calls use (the image's top left first): SDL's
    // software renderer, the fallback without a GPU, samples small textures wrongly when a
    // quad starts at the bottom row.
    const Vec2 local[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const SDL_Color color{colorByte(quad.color.r), colorByte(quad.color.g), colorByte(quad.color.b),
                          colorByte(quad.color.a)};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = quad.transform.apply(local[i]);
        out[i].position = SDL_FPoint{p.x, p.y};
        out[i].color = color;
        out[i].tex_coord = uv[i];
    }
}

namespace {

// Decides where the last frame's pixels survive, since a partial redraw paints over them. SDL's
// software renderer draws into a surface that keeps them, other renderers need a target texture,
// and where neither can be had each frame is drawn whole.
KeptPicture keptPictureFor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) {
        return KeptPicture::None;
    }
    if (std::strcmp(info.name, "software") == 0) {
        // Off screen (a surface of its own) the surface keeps the picture just the same.
        return KeptPicture::WindowSurface;
    }
    return SDL_RenderTargetSupported(renderer) ? KeptPicture::Texture : KeptPicture::None;
}

SDL_Rect toSdl(const PixelRect& r) { return SDL_Rect{r.x, r.y, r.width, r.height}; }

// Narrows [from, to) to the x where `start + step * x` may lie in [0, limit), with a pixel to
// spare on either side (the caller tests each pixel exactly).
void insideSpan(double start, double step, double limit, int width, int& from, int& to) {
    // The coordinate does not change along this row, so the row is either wholly inside, and the
    // range stays as it is, or wholly outside, and the range becomes empty. This also avoids
    // dividing by zero below.
    if (step == 0.0) {
        if (!(start >= 0.0 && start < limit)) to = from;
        return;
    }
    // The x where the line crosses 0 and limit; a negative step swaps them, hence the min and max.
    // With start -3, step 0.5 and limit 4 the crossings are 6 and 14, widened to 5 and 16; a row
    // 10 pixels wide then keeps [5, 10).
    const double a = -start / step, b = (limit - start) / step;
    const double lo = std::floor(std::min(a, b)) - 1.0, hi = std::ceil(std::max(a, b)) + 2.0;
    // Clamped while still a double, because a tiny step gives values no int can hold. The result
    // only ever narrows the range passed in, so two calls in a row leave the overlap of both
    // spans.
    from = std::max(from, static_cast<int>(std::clamp(lo, 0.0, static_cast<double>(width))));
    to = std::min(to, static_cast<int>(std::clamp(hi, 0.0, static_cast<double>(width))));
    if (to < from) to = from;
}

}  // namespace

// The renderer is borrowed: the drawer makes and frees textures on it but never destroys it.
SdlDrawer::SdlDrawer(SDL_Renderer* renderer, bool partial)
    : renderer_(renderer),
      window_(SDL_RenderGetWindow(renderer)),
      kept_(keptPictureFor(renderer)),
      partial_(partial) {
    // A single white texel lets quads without an image use the same textured triangles as
    // pictures: the vertex colour multiplied by white is the colour itself.
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_ != nullptr) {
        const uint8_t pixel[4] = {255, 255, 255, 255};
        SDL_UpdateTexture(white_, nullptr, pixel, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    vertices_.reserve(4 * 256);
    indices_.reserve(6 * 256);
}

// Must run before the renderer is destroyed, since SDL_DestroyRenderer frees the renderer's
// textures and the handles held here would be stale.
SdlDrawer::~SdlDrawer() {
    for (auto& entry : textures_) release(entry.second);
    if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
    if (white_ != nullptr) SDL_DestroyTexture(white_);
}

// Gives the picture at its own size, for the triangle path. The texture is uploaded again only
// when the image's version differs from the cached one. Null means the quad is to be left out: the
// image is empty, its pixel buffer is shorter than its size claims, or no texture could be made.
SDL_Texture* SdlDrawer::textureFor(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        return nullptr;
    }
    // Creates the entry on first use. The frame is noted before the version test so that a plain
    // cache hit also counts as use and holds off evictStale.
    CachedTexture& cached = textures_[image.id];
    cached.lastUsedFrame = frame_;
    if (cached.texture != nullptr && cached.version == image.version) return cached.texture;
    // A texture's size is fixed when it is made, so a new version with other dimensions needs a
    // new texture; one of the same size is updated in place.
    if (cached.texture != nullptr &&
        (cached.width != image.width || cached.height != image.height)) {
        SDL_DestroyTexture(cached.texture);
        cached.texture = nullptr;
    }
    if (cached.texture == nullptr) {
        cached.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (cached.texture == nullptr) {
            // Too large for this GPU, or out of memory: leave the quad out rather than stop.
            static bool told = false;
            if (!told) {
                std::fprintf(stderr, "tarnwick: cannot make a %dx%d texture: %s\n", image.width,
                             image.height, SDL_GetError());
                told = true;
            }
            // The entry's sized and turned copies go too, as erasing it would lose their handles.
            // cached refers into the map and must not be touched after the erase.
            release(cached);
            textures_.erase(image.id);
            return nullptr;
        }
        cached.width = image.width;
        cached.height = image.height;
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        // Pictures are scaled by the exact fit and by the game's own scale actions; smooth
        // sampling keeps edges from shimmering as in the software rasteriser.
        SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
    }
    // Linear sampling mixes neighbouring texels, so colours stored under transparent ones can show
    // at a picture's edges. The upload therefore takes the prepared pixels in scratch_, and the
    // image's own stay as they are.
    bleedIntoTransparent(image, scratch_);
    SDL_UpdateTexture(cached.texture, nullptr, scratch_.data(), image.width * 4);
    cached.version = image.version;
    ++uploads_;
    return cached.texture;
}

// Frees each texture of one entry but leaves the entry in the map; erasing it is up to the caller.
// The handles are cleared, so a second call frees nothing twice.
void SdlDrawer::release(CachedTexture& cached) {
    if (cached.texture != nullptr) SDL_DestroyTexture(cached.texture);
    for (SizedTexture& sized : cached.sized) SDL_DestroyTexture(sized.texture);
    if (cached.turned != nullptr) SDL_DestroyTexture(cached.turned);
    cached.texture = nullptr;
    cached.sized.clear();
    cached.turned = nullptr;
}

// Sends the pending triangles as one draw call and empties the batch. It has to run before the
// texture changes and before anything is drawn by other means, or later quads would end up beneath
// earlier ones.
void SdlDrawer::flush() {
    if (!indices_.empty() && batchTexture_ != nullptr) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

// Age is counted in drawn frames, as frame_ stands still while nothing changes. A picture still on
// screen but outside the damage is not marked as used and can be dropped as well; that costs a new
// upload when it is next drawn.
void SdlDrawer::evictStale() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsedFrame > kEvictAfterFrames) {
            release(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Prepares the list for the software renderer. snapped_ and snaps_ are filled in step, one entry
// for each quad, so that an index into one fits the other. Upright quads take whole-pixel
// rectangles; the rest keep their own transform.
void SdlDrawer::snap(const RenderList& list, int outputWidth, int outputHeight) {
    snapped_.clear();
    snapped_.clearColor = list.clearColor;
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    snaps_.clear();
    // Colours are reduced to the byte steps that reach the screen, so a fade too small to alter a
    // pixel is no change: alpha 0.5 and 0.5005 both become 128/255.
    const auto byte = [](float channel) { return static_cast<float>(colorByte(channel)) / 255.0f; };
    for (const DrawQuad& quad : list.quads()) {
        DrawQuad q = quad;
        q.color =
            Color4F{byte(quad.color.r), byte(quad.color.g), byte(quad.color.b), byte(quad.color.a)};
        SnappedQuad how;
        const Affine& m = quad.transform;
        // With b and c zero the quad is neither turned nor skewed, so its edges follow the pixel
        // grid and two opposite corners describe it.
        if (m.b == 0.0f && m.c == 0.0f && quad.width > 0.0f && quad.height > 0.0f) {
            const double x0 = m.tx, x1 = m.tx + static_cast<double>(m.a) * quad.width;
            const double y0 = m.ty, y1 = m.ty + static_cast<double>(m.d) * quad.height;
            // Keeps the rounded edges, and the differences between them, well inside the range of
            // int.
            const double limit = 1.0e7;
            const auto whole = [limit](double v) {
                return static_cast<int>(std::lround(std::clamp(v, -limit, limit)));
            };
            // The edges are rounded, not the size, so quads sharing an edge still meet without a
            // gap or an overlap. From x 10.4 to 41.9 gives left 10, right 42 and a width of 32.
            const int left = whole(std::min(x0, x1)), right = whole(std::max(x0, x1));
            const int top = whole(std::min(y0, y1)), bottom = whole(std::max(y0, y1));
            // A picture blown up far past the window goes through the triangles, which need no
            // copy of it at that size.
            const bool sane = std::isfinite(x1) && std::isfinite(y1) &&
                              right - left <= kMaxSizedSide && bottom - top <= kMaxSizedSide;
            if (sane) {
                how.upright = true;
                how.rect = SDL_Rect{left, top, right - left, bottom - top};
                how.flipX = m.a < 0.0f;
                // Local y grows upwards: an upright picture has d < 0.
                how.flipY = m.d > 0.0f;
                const float w = static_cast<float>(how.rect.w);
                const float h = static_cast<float>(how.rect.h);
                // The same whole-pixel rectangle, as a transform the damage can compare.
                q.transform = Affine{how.flipX ? -w / quad.width : w / quad.width,
                                     0.0f,
                                     0.0f,
                                     how.flipY ? h / quad.height : -h / quad.height,
                                     static_cast<float>(how.flipX ? right : left),
                                     static_cast<float>(how.flipY ? top : bottom)};
                // Nothing of it on screen (a node put away at 10000, 10000): nothing to draw.
                if (how.rect.w <= 0 || how.rect.h <= 0 || right <= 0 || bottom <= 0 ||
                    left >= outputWidth || top >= outputHeight) {
                    // With no alpha, drawInside passes over the quad before any texture is made
                    // for it. It stays in the list to keep the indices in step.
                    q.color.a = 0.0f;
                }
            }
        }
        // Added for each quad, drawn or not: drawInside looks up snaps_ by the quad's index in
        // snapped_.
        snapped_.add(q);
        snaps_.push_back(how);
    }
}

// Returns a copy of the image already scaled and flipped to the snapped rectangle, so that drawing
// it is a one-to-one copy. Copies are told apart by size and flips. opaque is set only when a
// texture is returned, and tells whether each of its pixels has full alpha.
SDL_Texture* SdlDrawer::sizedTextureFor(const Image& image, const SnappedQuad& snap, bool& opaque) {
    if (image.width <= 0 || image.height <= 0 || snap.rect.w <= 0 || snap.rect.h <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        return nullptr;
    }
    CachedTexture& cached = textures_[image.id];
    cached.lastUsedFrame = frame_;
    SizedTexture* slot = nullptr;
    for (SizedTexture& sized : cached.sized) {
        if (sized.width == snap.rect.w && sized.height == snap.rect.h &&
            sized.flipX == snap.flipX && sized.flipY == snap.flipY) {
            slot = &sized;
            break;
        }
    }
    // A slot of the right size but an older version is not replaced: it falls through and its
    // texture is filled again below.
    if (slot != nullptr && slot->version == image.version) {
        slot->lastUsedFrame = frame_;
        opaque = slot->opaque;
        return slot->texture;
    }
    if (slot == nullptr) {
        if (cached.sized.size() >= kSizesPerPicture) {
            // The size drawn longest ago makes room.
            auto oldest = std::min_element(cached.sized.begin(), cached.sized.end(),
                                           [](const SizedTexture& a, const SizedTexture& b) {
                                               return a.lastUsedFrame < b.lastUsedFrame;
                                           });
            SDL_DestroyTexture(oldest->texture);
            cached.sized.erase(oldest);
        }
        SizedTexture made;
        made.width = snap.rect.w;
        made.height = snap.rect.h;
        made.flipX = snap.flipX;
        made.flipY = snap.flipY;
        made.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, made.width, made.height);
        // Returned before the push, so the list never holds a slot without a texture.
        if (made.texture == nullptr) return nullptr;
        SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
        cached.sized.push_back(made);
        // Taken only after the push: erasing or adding an element can move the others, which would
        // leave an earlier pointer stale.
        slot = &cached.sized.back();
    }
    // The nearest texel to each pixel's centre, as SDL's own scaled blit samples.
    const int w = slot->width, h = slot->height;
    scratch_.resize(static_cast<size_t>(w) * h * 4);
    std::vector<int> columns(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        // Pixel x has its centre at (2x + 1) / 2w of the width. Shrinking 4 texels to 2 pixels
        // picks texels 1 and 3; stretching 3 to 6 picks 0, 0, 1, 1, 2, 2. The product is formed in
        // 64 bits so that large sizes do not overflow. The columns are worked out once and serve
        // each row.
        int sx = static_cast<int>((static_cast<int64_t>(x) * 2 + 1) * image.width / (2 * w));
        sx = std::min(sx, image.width - 1);
        columns[static_cast<size_t>(x)] = slot->flipX ? image.width - 1 - sx : sx;
    }
    for (int y = 0; y < h; ++y) {
        int sy = static_cast<int>((static_cast<int64_t>(y) * 2 + 1) * image.height / (2 * h));
        sy = std::min(sy, image.height - 1);
        if (slot->flipY) sy = image.height - 1 - sy;
        const uint8_t* row = image.rgba.data() + static_cast<size_t>(sy) * image.width * 4;
        uint8_t* out = scratch_.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            std::memcpy(out + static_cast<size_t>(x) * 4,
                        row + static_cast<size_t>(columns[static_cast<size_t>(x)]) * 4, 4);
        }
    }
    SDL_UpdateTexture(slot->texture, nullptr, scratch_.data(), w * 4);
    slot->opaque = true;
    // Every fourth byte from index 3 is an alpha; the scan stops at the first one below 255.
    for (size_t i = 3; i < scratch_.size() && slot->opaque; i += 4)
        slot->opaque = scratch_[i] == 255;
    opaque = slot->opaque;
    // Noted once the new pixels are uploaded, so the next call with this version returns early.
    slot->version = image.version;
    slot->lastUsedFrame = frame_;
    ++uploads_;
    return slot->texture;
}

// Draws straight away rather than through the batch, so the caller must flush pending triangles
// first.
void SdlDrawer::drawSnapped(const DrawQuad& quad, const SnappedQuad& snap) {
    const SDL_Color c{colorByte(quad.color.r), colorByte(quad.color.g), colorByte(quad.color.b),
                      colorByte(quad.color.a)};
    if (quad.image == nullptr) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &snap.rect);
        return;
    }
    bool opaque = false;
    SDL_Texture* texture = sizedTextureFor(*quad.image, snap, opaque);
    if (texture == nullptr) return;
    // An opaque picture at full opacity covers what is under it: a plain copy, the same pixels
    // as blending, without the blending's work (the background of every screen).
    SDL_SetTextureBlendMode(texture,
                            opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Blend mode, colour and alpha stay set on the texture, and quads of different colours may
    // share one sized copy, so all three are set anew for each draw.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopy(renderer_, texture, nullptr, &snap.rect);
}

// Rasterises a turned or skewed picture into a texture the size of its box on screen and copies
// that. True means the quad is dealt with, even if there was nothing to draw; false sends the
// caller on to the triangles. Each image keeps one such result, so two turned quads of the same
// picture replace each other's.
bool SdlDrawer::drawTurned(const DrawQuad& quad) {
    const Image& image = *quad.image;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        return true;  // nothing to draw, as the triangles would draw nothing
    }
    // Clipped to the output only, never to the damage: every rectangle of a frame then
    // draws the same pixels a full redraw would.
    const PixelRect box = quadPixelBox(quad, outputWidth_, outputHeight_, 0);
    if (box.empty()) return true;
    if (box.width > kMaxSizedSide || box.height > kMaxSizedSide) return false;
    const Affine& m = quad.transform;
    // A determinant this close to zero means the quad is squashed to a line or a point, and the
    // inverse needed below does not exist.
    const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    CachedTexture& cached = textures_[image.id];
    cached.lastUsedFrame = frame_;
    const SDL_Rect rect{box.x, box.y, box.width, box.height};
    // Compares everything the pixels depend on: image version, transform, size, colour and box.
    // The damage is not among them, so one result serves all the damaged rectangles of a frame,
    // and later frames until something changes.
    const bool same =
        cached.turnedValid && cached.turned != nullptr && cached.turnedVersion == image.version &&
        std::memcmp(&cached.turnedQuad.transform, &m, sizeof m) == 0 &&
        cached.turnedQuad.width == quad.width && cached.turnedQuad.height == quad.height &&
        std::memcmp(&cached.turnedQuad.color, &quad.color, sizeof quad.color) == 0 &&
        cached.turnedRect.x == rect.x && cached.turnedRect.y == rect.y &&
        cached.turnedRect.w == rect.w && cached.turnedRect.h == rect.h;
    if (!same) {
        // Cleared before any step that can fail, so that a half-made result is never taken for a
        // finished one.
        cached.turnedValid = false;
        if (cached.turned == nullptr || cached.turnedCapacityW < rect.w ||
            cached.turnedCapacityH < rect.h) {
            if (cached.turned != nullptr) SDL_DestroyTexture(cached.turned);
            // Each side grows to the largest seen so far, so a spinning picture soon stops needing
            // new textures: a box of 100x40 followed by one of 60x80 leaves a texture of 100x80.
            const int w = std::max(rect.w, cached.turnedCapacityW);
            const int h = std::max(rect.h, cached.turnedCapacityH);
            // The window surface's own channel order blends through SDL's fastest blit.
            cached.turned = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STREAMING, w, h);
            if (cached.turned == nullptr) {
                cached.turnedCapacityW = cached.turnedCapacityH = 0;
                return false;
            }
            cached.turnedCapacityW = w;
            cached.turnedCapacityH = h;
            SDL_SetTextureBlendMode(cached.turned, SDL_BLENDMODE_BLEND);
        }
        void* pixels = nullptr;
        int pitch = 0;
        const SDL_Rect used{0, 0, rect.w, rect.h};
        if (SDL_LockTexture(cached.turned, &used, &pixels, &pitch) != 0) return false;
        // Window pixel centre to texel: the inverse of the quad's transform, then local y
        // (upwards, the image's top row at y = h) to the image's rows.
        const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
        const double itx = -(ia * m.tx + ic * m.ty), ity = -(ib * m.tx + id * m.ty);
        const double sx = image.width / static_cast<double>(quad.width);
        const double sy = image.height / static_cast<double>(quad.height);
        // Texel coordinates as linear functions of the window pixel.
        const double ux = ia * sx, uy = ic * sx, u0 = itx * sx;
        // Rows are counted from the top, hence the minus signs: local y = quad.height gives v = 0,
        // and local y = 0 gives v = image.height.
        const double vx = -ib * sy, vy = -id * sy, v0 = image.height - ity * sy;
        const uint32_t cr = colorByte(quad.color.r), cg = colorByte(quad.color.g),
                       cb = colorByte(quad.color.b), ca = colorByte(quad.color.a);
        const double fw = image.width, fh = image.height;
        for (int y = 0; y < rect.h; ++y) {
            // The half moves from the pixel's corner to its centre, where the picture is sampled.
            // uRow and vRow include the same half for the box's first column, so the loop can
            // count x from 0.
            const double py = rect.y + y + 0.5;
            const double uRow = u0 + uy * py + ux * (rect.x + 0.5);
            const double vRow = v0 + vy * py + vx * (rect.x + 0.5);
            uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                                        static_cast<size_t>(y) * pitch);
            // Most of a turned quad's box lies outside it: only the pixels a pixel either side
            // of where the row crosses the quad's edges are tested.
            int from = 0, to = rect.w;
            // Both calls narrow the same range, leaving the pixels where u and v can both be
            // inside the image.
            insideSpan(uRow, ux, fw, rect.w, from, to);
            insideSpan(vRow, vx, fh, rect.w, from, to);
            // Locked pixels need not hold what was there before, so the whole row is written, with
            // transparent black outside the quad.
            std::fill(out, out + rect.w, 0u);
            for (int x = from; x < to; ++x) {
                const double u = uRow + ux * x, v = vRow + vx * x;
                // The exact test that insideSpan leaves room for. It keeps the casts below within
                // the image, and being written as a negation it rejects NaN too.
                if (!(u >= 0.0 && u < fw && v >= 0.0 && v < fh)) continue;
                const uint8_t* t =
                    image.rgba.data() +
                    (static_cast<size_t>(v) * image.width + static_cast<size_t>(u)) * 4;
                // The quad's colour is multiplied into the pixels here, dropping fractions: alpha
                // 200 under a quad alpha of 128 gives 25600 / 255 = 100. The image's bytes run R,
                // G, B, A and are packed as ARGB for this texture.
                const uint32_t a = t[3] * ca / 255;
                if (a != 0) {
                    out[x] = a << 24 | (t[0] * cr / 255) << 16 | (t[1] * cg / 255) << 8 |
                             t[2] * cb / 255;
                }
            }
        }
        SDL_UnlockTexture(cached.turned);
        cached.turnedValid = true;
        cached.turnedQuad = quad;
        cached.turnedVersion = image.version;
        cached.turnedRect = rect;
    }
    // The texture may be larger than this box, so only its top left part is copied, pixel for
    // pixel. No colour or alpha modulation is set, as the pixels already carry the quad's colour.
    const SDL_Rect source{0, 0, rect.w, rect.h};
    SDL_RenderCopy(renderer_, cached.turned, &source, &rect);
    return true;
}

// Makes sure canvas_ has the size of the output. A new canvas holds no earlier picture, so the
// damage is invalidated along with it; otherwise only the changed parts would be painted onto
// undefined pixels.
bool SdlDrawer::prepareCanvas(int width, int height) {
    if (canvas_ != nullptr && canvasWidth_ == width && canvasHeight_ == height) return true;
    if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width,
                                height);
    canvasWidth_ = width;
    canvasHeight_ = height;
    if (canvas_ == nullptr) return false;
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    // The copy to the screen is one texel to one pixel: nearest keeps it exact.
    SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
    damage_.invalidate();
    return true;
}

// Returns true if anything was drawn, in which case present has to follow for it to be seen. False
// means that the picture is unchanged or that the output's size could not be read.
bool SdlDrawer::drawIfChanged(const RenderList& list) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    if (kept_ == KeptPicture::Texture && !prepareCanvas(width, height)) {
        // No texture to keep the picture in (out of GPU memory): whole frames then.
        kept_ = KeptPicture::None;
    }
    // Without an earlier picture to paint over, or with partial redraws turned off, damage_ must
    // not compare against the last frame.
    if (kept_ == KeptPicture::None || !partial_) damage_.invalidate();
    // Has to come before the comparison: on snapped quads, a move too small to reach another pixel
    // counts as no change.
    if (kept_ == KeptPicture::WindowSurface) snap(list, width, height);
    const RenderList& drawn = drawnList(list);
    if (damage_.update(drawn, width, height) == DamageKind::None) return false;
    ++frame_;
    if (kept_ == KeptPicture::Texture) SDL_SetRenderTarget(renderer_, canvas_);
    // Leaving shownRects_ empty tells present to show the whole window. Otherwise the rectangles
    // collect there until present clears them.
    if (damage_.kind() == DamageKind::Full) {
        drawInside(drawn, nullptr);
        shownRects_.clear();
    } else {
        for (const PixelRect& r : damage_.rects()) {
            const SDL_Rect clip = toSdl(r);
            drawInside(drawn, &clip);
            shownRects_.push_back(clip);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    if (kept_ == KeptPicture::Texture) {
        // The canvas is copied whole even if little of it changed, because the window's back
        // buffer is not sure to hold the last frame after a present.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    }
    drewSinceShown_ = true;
    if (frame_ % 60 == 0) evictStale();
    return true;
}

// Does nothing unless drawIfChanged has drawn since the last call, so it may be called on each
// turn of the main loop.
void SdlDrawer::present() {
    if (!drewSinceShown_) return;
    drewSinceShown_ = false;
    if (kept_ == KeptPicture::WindowSurface && window_ != nullptr && !shownRects_.empty()) {
        // What SDL_RenderPresent does for this renderer, for the damaged rectangles alone.
        SDL_RenderFlush(renderer_);
        // SDL queues its drawing commands, so without the flush above the surface could be shown
        // before this frame's drawing had reached it.
        SDL_UpdateWindowSurfaceRects(window_, shownRects_.data(),
                                     static_cast<int>(shownRects_.size()));
    } else {
        SDL_RenderPresent(renderer_);
    }
    shownRects_.clear();
}

// Draws the whole list whatever has changed. This happens behind the back of damage_, which is
// therefore invalidated so that the next drawIfChanged does not build on it. drewSinceShown_ is
// left alone: present does not act on this call.
void SdlDrawer::draw(const RenderList& list) {
    damage_.invalidate();
    ++frame_;
    if (kept_ == KeptPicture::Texture && canvas_ != nullptr)
        SDL_SetRenderTarget(renderer_, nullptr);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (kept_ == KeptPicture::WindowSurface) snap(list, width, height);
    drawInside(drawnList(list), nullptr);
    if (frame_ % 60 == 0) evictStale();
}

// Paints the clear colour and then the quads in list order, so later ones lie on top. A null clip
// means the whole output; otherwise nothing outside the clip is touched, and quads that miss it
// are skipped before any texture is made for them.
void SdlDrawer::drawInside(const RenderList& list, const SDL_Rect* clip) {
    const Color4F& c = list.clearColor;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, colorByte(c.r), colorByte(c.g), colorByte(c.b), 255);
    PixelRect area;
    if (clip == nullptr) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        area = PixelRect{0, 0, 1 << 30, 1 << 30};
    } else {
        // SDL_RenderClear would ignore the clip.
        SDL_RenderSetClipRect(renderer_, clip);
        SDL_RenderFillRect(renderer_, clip);
        area = PixelRect{clip->x, clip->y, clip->w, clip->h};
    }

    batchTexture_ = nullptr;
    SDL_Vertex corners[4];
    // snaps_ matches snapped_ index for index and no other list, hence the test on the address.
    const bool snapped = kept_ == KeptPicture::WindowSurface && &list == &snapped_;
    for (size_t i = 0; i < list.quads().size(); ++i) {
        const DrawQuad& quad = list.quads()[i];
        // Written as negations so that a NaN size is skipped as well.
        if (!(quad.width > 0.0f) || !(quad.height > 0.0f) || quad.color.a <= 0.0f) continue;
        if (clip != nullptr && clipRect(quadPixelBox(quad, area.x + area.width,
                                                     area.y + area.height, FrameDamage::kMargin),
                                        area)
                                   .empty()) {
            continue;
        }
        if (snapped && snaps_[i].upright) {
            // Triangles collected so far belong beneath this quad. Clearing batchTexture_ makes
            // the next triangle quad start a batch of its own.
            flush();
            batchTexture_ = nullptr;
            drawSnapped(quad, snaps_[i]);
            continue;
        }
        if (snapped && quad.image != nullptr &&
            (quad.transform.b != 0.0f || quad.transform.c != 0.0f)) {
            flush();
            batchTexture_ = nullptr;
            // If this fails, the quad goes on to the triangles below.
            if (drawTurned(quad)) continue;
        }
        SDL_Texture* texture = quad.image != nullptr ? textureFor(*quad.image) : white_;
        if (texture == nullptr) continue;
        // Neighbours in the list with the same texture share one draw call. Textures in the order
        // A, A, B, A take three calls, because regrouping them would change what covers what.
        if (texture != batchTexture_) {
            flush();
            batchTexture_ = texture;
        }
        quadVertices(quad, corners);
        // Indices count from the start of the batch: after two plain quads of four vertices each,
        // the third one's corners are 8 to 11.
        const int base = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), corners, corners + 4);
        if (snapped && quad.transform.b == 0.0f && quad.transform.c == 0.0f) {
            // An upright quad too large to copy: SDL's software renderer would turn two
            // triangles of a rectangle into a scaled blit through a buffer of the quad's whole
            // size; four around the centre stay triangles, clipped to the window.
            SDL_Vertex centre = corners[0];
            // Halfway between opposite corners. It becomes vertex 4 of the fan and takes its
            // colour from corner 0, as all four corners have the same one.
            centre.position.x = (corners[0].position.x + corners[2].position.x) * 0.5f;
            centre.position.y = (corners[0].position.y + corners[2].position.y) * 0.5f;
            centre.tex_coord = SDL_FPoint{0.5f, 0.5f};
            vertices_.push_back(centre);
            const int fan[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
            for (int k : fan) indices_.push_back(base + k);
        } else {
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order) indices_.push_back(base + k);
        }
    }
    // The last batch is still pending here and must be sent while this clip and render target are
    // in force.
    flush();
}

}  // namespace tw
