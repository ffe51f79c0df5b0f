/*
 * Turns a list of quads into textured triangles for an SDL renderer. A frame is recorded for later
 * comparison, the target is cleared, and each visible quad is resolved to a texture and added to a
 * batch that goes out when the texture changes and once more at the end. Textures are kept by
 * image id and uploaded again only when the version moves on. The count of drawn frames stamps
 * each cache entry and decides when it is freed.
 */
#include "engine/sdl/sdl_drawer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/image.h"

namespace tw {

uint8_t colorByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // also catches NaN
    if (channel >= 1.0f) return 255;
    // 0.5 gives 127.5 and so 128; a bare cast would cut it to 127.
    return static_cast<uint8_t>(std::lround(channel * 255.0f));
}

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

SdlDrawer::SdlDrawer(SDL_Renderer* renderer) : renderer_(renderer) {
    // The vertex colour multiplies the texel, so a white texel leaves exactly the quad's own
    // colour.
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_ != nullptr) {
        const uint8_t pixel[4] = {255, 255, 255, 255};
        SDL_UpdateTexture(white_, nullptr, pixel, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    vertices_.reserve(4 * 256);
    indices_.reserve(6 * 256);
}

// The renderer is not destroyed here. It must outlive the drawer, because destroying an SDL
// renderer frees its textures too.
SdlDrawer::~SdlDrawer() {
    for (auto& entry : textures_) SDL_DestroyTexture(entry.second.texture);
    if (white_ != nullptr) SDL_DestroyTexture(white_);
}

SDL_Texture* SdlDrawer::textureFor(const Image& image) {
    // The pixel buffer must hold width * height * 4 bytes, or the upload would read past its end.
    // The cast makes the product size_t, so large sizes do not overflow int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        return nullptr;
    }
    // A new id gets an empty entry here, so the failure path below has to erase it again.
    CachedTexture& cached = textures_[image.id];
    cached.lastUsedFrame = frame_;
    // The null check matters for a new entry: its version 0 could equal the image's version.
    if (cached.texture != nullptr && cached.version == image.version) return cached.texture;
    // A new version of the same size reuses the texture; a new size needs a new one.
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
            // This leaves the reference dangling, so return at once. The next draw of this image
            // tries again.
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
    bleedIntoTransparent(image, scratch_);
    SDL_UpdateTexture(cached.texture, nullptr, scratch_.data(), image.width * 4);
    cached.version = image.version;
    ++uploads_;
    return cached.texture;
}

void SdlDrawer::flush() {
    if (!indices_.empty() && batchTexture_ != nullptr) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

void SdlDrawer::evictStale() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Stamps are copied from frame_, so the unsigned difference cannot wrap. An entry last
        // used in frame 100 has age 600 at frame 700 and stays; the sweep at frame 720 finds 620
        // and frees it.
        if (frame_ - it->second.lastUsedFrame > kEvictAfterFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlDrawer::sameAsLastFrame(const RenderList& list) const {
    if (!lastFrameValid_ || list.quads().size() != lastFrame_.size()) return false;
    const Color4F& c = list.clearColor;
    // Alpha is left out because the clear always uses 255.
    if (c.r != lastClear_.r || c.g != lastClear_.g || c.b != lastClear_.b) return false;
    for (size_t i = 0; i < lastFrame_.size(); ++i) {
        const QuadKey& was = lastFrame_[i];
        const DrawQuad& q = list.quads()[i];
        if ((q.image != nullptr) != was.hasImage) return false;
        if (q.image != nullptr &&
            (q.image->id != was.imageId || q.image->version != was.imageVersion)) {
            return false;
        }
        const Affine& a = q.transform;
        const Affine& b = was.quad.transform;
        // Exact comparison on purpose: the slightest change redraws, and a NaN never equals
        // itself, so it redraws too.
        if (a.a != b.a || a.b != b.b || a.c != b.c || a.d != b.d || a.tx != b.tx || a.ty != b.ty ||
            q.width != was.quad.width || q.height != was.quad.height ||
            q.color.r != was.quad.color.r || q.color.g != was.quad.color.g ||
            q.color.b != was.quad.color.b || q.color.a != was.quad.color.a) {
            return false;
        }
    }
    return true;
}

void SdlDrawer::rememberFrame(const RenderList& list) {
    lastFrame_.resize(list.quads().size());
    for (size_t i = 0; i < lastFrame_.size(); ++i) {
        const DrawQuad& q = list.quads()[i];
        QuadKey& key = lastFrame_[i];
        key.hasImage = q.image != nullptr;
        key.imageId = key.hasImage ? q.image->id : 0;
        key.imageVersion = key.hasImage ? q.image->version : 0;
        key.quad = q;
        key.quad.image = nullptr;
    }
    lastClear_ = list.clearColor;
    lastFrameValid_ = true;
}

// A skipped frame does not advance frame_, so cached textures do not age while the screen rests.
bool SdlDrawer::drawIfChanged(const RenderList& list) {
    if (sameAsLastFrame(list)) return false;
    draw(list);
    return true;
}

void SdlDrawer::draw(const RenderList& list) {
    rememberFrame(list);
    ++frame_;
    const Color4F& c = list.clearColor;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, colorByte(c.r), colorByte(c.g), colorByte(c.b), 255);
    SDL_RenderClear(renderer_);

    batchTexture_ = nullptr;
    SDL_Vertex corners[4];
    for (const DrawQuad& quad : list.quads()) {
        // The negated tests also drop NaN sizes. A quad skipped here does not renew its texture's
        // stamp.
        if (!(quad.width > 0.0f) || !(quad.height > 0.0f) || quad.color.a <= 0.0f) continue;
        SDL_Texture* texture = quad.image != nullptr ? textureFor(*quad.image) : white_;
        if (texture == nullptr) continue;
        // Flush first, since it draws with the old batchTexture_. Quads are not sorted by texture,
        // as later ones paint over earlier ones: textures A, A, B, A take three calls.
        if (texture != batchTexture_) {
            flush();
            batchTexture_ = texture;
        }
        quadVertices(quad, corners);
        // Indices count from the start of the batch: the third quad has base 8 and adds 8, 9, 10,
        // 8, 10, 11.
        const int base = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), corners, corners + 4);
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) indices_.push_back(base + k);
    }
    // No texture change follows the last batch, so it is sent here, before eviction may free
    // textures.
    flush();
    if (frame_ % 60 == 0) evictStale();
}

}  // namespace tw
