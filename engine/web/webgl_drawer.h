// Draws a frame's DrawQuads with WebGL 1: one textured, tinted quad each (straight alpha, any
// affine transform), batched while consecutive quads share a texture. A solid quad (the fade,
// the exit dim) samples a 1 x 1 white texture, so one shader draws everything.
//
// A frame goes to the canvas's own buffer or into a kept picture of the window's size (a
// texture behind a framebuffer), where it may be redrawn only inside damaged rectangles and
// read back.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/frame_damage.h"
#include "engine/core/render.h"

namespace tw {

struct Image;

enum class DrawTarget {
    Canvas,  // the canvas's drawing buffer
    Kept,    // the kept picture
    Check,   // a second kept picture, for comparing with the first
};

class WebGLDrawer {
public:
    // Needs a current WebGL context; false when the shaders could not be made.
    bool init();
    // Clears to the list's background and draws every quad onto a viewport of the given size.
    // With `clips`, a kept target is cleared and drawn inside those window rectangles only and
    // keeps what it held elsewhere.
    void draw(const RenderList& list, int viewportWidth, int viewportHeight,
              DrawTarget target = DrawTarget::Canvas,
              const std::vector<PixelRect>* clips = nullptr);
    // A rectangle of a kept target (window pixels) as RGBA bytes, top row first, at the start
    // of `out` (which may be longer); false when it does not lie inside the picture.
    bool read(DrawTarget target, const PixelRect& rect, std::vector<uint8_t>& out);
    // Starts reading rectangles of the kept picture back where the browser can do so beside
    // the page (tw_web_present_copy takes them); false where it cannot, reading nothing.
    bool readLater(const std::vector<PixelRect>& rects);
    // Makes the picture's texture now, in a frame with time to spare, so the screen that shows
    // it first does not upload it in its own frame.
    void prepare(const Image& image) { textureFor(image); }
    int textureUploads() const { return uploads_; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct CachedTexture {
        GLuint texture = 0;
        uint32_t version = 0;
        int width = 0;
        int height = 0;
        uint64_t lastUsedFrame = 0;
    };
    static constexpr size_t kMaxQuadsPerBatch = 4096;
    static constexpr uint64_t kEvictAfterFrames = 600;

    struct Kept {
        GLuint framebuffer = 0;
        GLuint texture = 0;
        int width = 0;
        int height = 0;
    };

    GLuint textureFor(const Image& image);
    // Binds the target, making a kept picture of the given size first if it has none.
    bool bind(DrawTarget target, int width, int height);
    void drawQuads(const RenderList& list, const PixelRect* clip, int width, int height);
    void flush();
    void evictStale();

    GLuint program_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint white_ = 0;
    GLint viewUniform_ = -1;
    GLuint batchTexture_ = 0;
    std::vector<Vertex> vertices_;
    std::map<uint64_t, CachedTexture> textures_;
    std::vector<uint8_t> scratch_;
    Kept kept_[2];
    uint64_t frame_ = 0;
    int uploads_ = 0;
};

}  // namespace tw
