// Draws a frame's DrawQuads with WebGL 1: one textured, tinted quad each (straight alpha, any
// affine transform), batched while consecutive quads share a texture. A solid quad (the fade,
// the exit dim) samples a 1 x 1 white texture, so one shader draws everything.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/render.h"

namespace tw {

struct Image;

class WebGLDrawer {
public:
    // Needs a current WebGL context; false when the shaders could not be made.
    bool init();
    // Clears to the list's background and draws every quad onto a viewport of the given size.
    void draw(const RenderList& list, int viewportWidth, int viewportHeight);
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

    GLuint textureFor(const Image& image);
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
    uint64_t frame_ = 0;
    int uploads_ = 0;
};

}  // namespace tw
