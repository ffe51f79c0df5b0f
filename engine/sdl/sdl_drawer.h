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
//
// Only what changed is drawn (FrameDamage): a frame equal to the last is neither drawn nor
// presented, and a frame that changes part of the window redraws the damaged rectangles only,
// clipped, over the picture that is kept. Where the picture is kept depends on the renderer:
// SDL's software renderer draws into the window's surface, which stays as it was, and presents
// the damaged rectangles alone; a GPU renderer draws into a texture of the window's size (the
// back buffers it swaps hold no telling what) and copies it whole to the screen.
//
// SDL's software renderer samples the nearest texel and places pictures on whole pixels; its
// scaled blits shift their texels when a clip cuts them. So there an upright quad is snapped to
// the whole pixels it covers and drawn as an unscaled copy of the picture scaled to that size
// (nearest texel, made once per size), which a clip cannot shift. A turned quad is sampled here,
// the nearest texel at each pixel's centre, into a picture of the pixels it covers, and copied
// unscaled: SDL's triangles take a slow per-pixel path for tinted, blended pictures, and the
// glow turning behind the play button would cost most of an idle menu's frame. The damage is then
// found on the snapped quads: a picture breathing by a fraction of a pixel changes nothing on
// screen, and costs nothing, until it covers other pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/frame_damage.h"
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

// How a drawer keeps the last frame's picture between frames.
enum class KeptPicture {
    None,           // every change redraws the whole frame
    WindowSurface,  // SDL's software renderer on a window: partial updates of the surface
    Texture,        // a render-target texture, copied whole to the screen on present
};

class SdlDrawer {
public:
    // Without `partial` every frame is drawn and presented whole, the same way (for
    // comparisons).
    explicit SdlDrawer(SDL_Renderer* renderer, bool partial = true);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    // Clears to the list's clear colour and draws every quad in order (does not present).
    void draw(const RenderList& list);
    // Draws only what differs from the frame drawn last (another quad, transform, colour,
    // picture or picture version): nothing for a screen at rest. True when it drew; present()
    // then shows it.
    bool drawIfChanged(const RenderList& list);
    // Shows what the last drawIfChanged drew: only the damaged rectangles where the renderer
    // allows it.
    void present();
    // The window lost what it showed (uncovered, resized): the next frame is drawn whole.
    void invalidate() { damage_.invalidate(); }
    KeptPicture keptPicture() const { return kept_; }
    const FrameDamage& damage() const { return damage_; }

    int cachedTextureCount() const { return static_cast<int>(textures_.size()); }
    // Uploads so far (first uploads and re-uploads after a version change).
    uint64_t uploadCount() const { return uploads_; }

    // Frames a texture may go undrawn before it is freed.
    static constexpr uint64_t kEvictAfterFrames = 600;

private:
    // A picture scaled (and flipped) to the whole pixels an upright quad covers.
    struct SizedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool flipX = false;
        bool flipY = false;
        // Every texel fully opaque: drawn at full opacity it replaces what is under it.
        bool opaque = false;
        uint32_t version = 0;
        uint64_t lastUsedFrame = 0;
    };
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint32_t version = 0;
        uint64_t lastUsedFrame = 0;
        // The software renderer's sizes of it (a breathing picture takes a few in turn).
        std::vector<SizedTexture> sized;
        // The software renderer's turned copy of it, kept while the quad stays the same
        // (the damaged rectangles of one frame draw it again).
        SDL_Texture* turned = nullptr;
        int turnedCapacityW = 0;
        int turnedCapacityH = 0;
        bool turnedValid = false;
        DrawQuad turnedQuad;
        uint32_t turnedVersion = 0;
        SDL_Rect turnedRect{0, 0, 0, 0};
    };
    // How the software renderer draws one quad of the snapped list.
    struct SnappedQuad {
        bool upright = false;
        SDL_Rect rect{0, 0, 0, 0};
        bool flipX = false;
        bool flipY = false;
    };
    static constexpr size_t kSizesPerPicture = 4;
    // Larger upright quads are drawn as triangles instead of a copy scaled to their size.
    static constexpr int kMaxSizedSide = 4096;
    SDL_Texture* textureFor(const Image& image);
    // The picture at the snapped size; `opaque` tells whether every texel is fully opaque.
    SDL_Texture* sizedTextureFor(const Image& image, const SnappedQuad& snap, bool& opaque);
    // The list as the software renderer will draw it (upright quads on whole pixels, colours in
    // bytes), into snapped_ and snaps_.
    void snap(const RenderList& list, int outputWidth, int outputHeight);
    void drawSnapped(const DrawQuad& quad, const SnappedQuad& snap);
    // Draws a turned picture quad as sampled pixels; false when it must go through the
    // triangles instead.
    bool drawTurned(const DrawQuad& quad);
    static void release(CachedTexture& cached);
    const RenderList& drawnList(const RenderList& list) const {
        return kept_ == KeptPicture::WindowSurface ? snapped_ : list;
    }
    void flush();
    void evictStale();
    // Draws the quads that reach into `clip` over a cleared `clip` (nullptr: the whole target).
    void drawInside(const RenderList& list, const SDL_Rect* clip);
    // The texture the Texture way keeps the picture in, made or remade at the output's size.
    bool prepareCanvas(int width, int height);

    SDL_Renderer* renderer_;
    SDL_Window* window_ = nullptr;
    KeptPicture kept_ = KeptPicture::None;
    bool partial_ = true;
    FrameDamage damage_;
    SDL_Texture* canvas_ = nullptr;
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    bool drewSinceShown_ = false;
    std::vector<SDL_Rect> shownRects_;
    RenderList snapped_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    std::vector<SnappedQuad> snaps_;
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
