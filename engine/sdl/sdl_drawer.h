// Draws the engine's frame (a RenderList of textured quads) with SDL_Renderer on the GPU.
//
// Each DrawQuad becomes two triangles through SDL_RenderGeometry, with the quad's full affine
// transform applied to its corners, so rotation inside a squashed parent looks the same as in
// the software rasteriser. Consecutive quads with the same texture go out in one call.
//
// Textures are cached by Image::id and uploaded again when Image::version changes (labels
// re-rasterise into the same image). Entries not drawn for a while are freed, so labels that
// came and went do not pile up on the GPU. Solid quads use a 1x1 white texture so that every
// quad takes the same path.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/render.h"

namespace tw {

struct Image;

// The four corners of a quad in window pixels with texture coordinates and colour, in the
// order (0,h) (w,h) (w,0) (0,0) of the quad's local space: the image's top left first. Local y
// grows upwards and the image's top row is at y = h, so v runs from 0 at the top to 1 at the
// bottom.
void quadVertices(const DrawQuad& quad, SDL_Vertex out[4]);

// Straight-alpha channel 0..1 to a byte, rounded, clamped.
uint8_t colorByte(float channel);

class SdlDrawer {
public:
    explicit SdlDrawer(SDL_Renderer* renderer);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    // Clears to the list's clear colour and draws every quad in order (does not present).
    void draw(const RenderList& list);
    // Draws only when the frame would differ from the one drawn last (another quad, transform,
    // colour, picture or picture version), so a screen at rest costs no drawing and no
    // present. True when it drew.
    bool drawIfChanged(const RenderList& list);
    // The window lost what it showed (uncovered, resized): the next frame is drawn anyway.
    void invalidate() { lastFrameValid_ = false; }

    int cachedTextureCount() const { return static_cast<int>(textures_.size()); }
    // Uploads so far (first uploads and re-uploads after a version change).
    uint64_t uploadCount() const { return uploads_; }

    // Frames a texture may go undrawn before it is freed.
    static constexpr uint64_t kEvictAfterFrames = 600;

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint32_t version = 0;
        uint64_t lastUsedFrame = 0;
    };
    SDL_Texture* textureFor(const Image& image);
    void flush();
    void evictStale();

    // What a frame looked like, without pointers that may dangle by the next frame.
    struct QuadKey {
        uint64_t imageId = 0;
        uint32_t imageVersion = 0;
        bool hasImage = false;
        DrawQuad quad;
    };
    bool sameAsLastFrame(const RenderList& list) const;
    void rememberFrame(const RenderList& list);

    SDL_Renderer* renderer_;
    std::vector<QuadKey> lastFrame_;
    Color4F lastClear_;
    bool lastFrameValid_ = false;
    SDL_Texture* white_ = nullptr;
    std::map<uint64_t, CachedTexture> textures_;
    uint64_t frame_ = 0;
    uint64_t uploads_ = 0;
    // The batch being gathered for one SDL_RenderGeometry call (kept to avoid reallocation).
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<uint8_t> scratch_;  // pixels on their way to the GPU
};

}  // namespace tw
