/*
 * Draws a render list with WebGL as batches of textured, tinted quads, either straight to the
 * canvas or into one of two off-screen pictures that can be read back. init must succeed before
 * draw: it sets up the program, buffers and blending once, and later calls rely on these staying
 * bound. draw binds the target, sets the mapping from window pixels and runs drawQuads once, or
 * once per damaged rectangle. drawQuads collects vertices until the texture changes or the batch
 * is full, then flush submits them. Image textures are cached by id and version and dropped when
 * long unused.
 */
#include "engine/web/webgl_drawer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/image.h"
#include "engine/web/web_js.h"

namespace tw {

namespace {

// Positions arrive in window pixels (origin top left, y down) and are mapped to clip space
// here, so the CPU does one affine per corner and nothing else.
const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec4 uView;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_Position = vec4(aPos * uView.xy + uView.zw, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Multiplies the texel by the quad's tint, alpha included. A quad without an image samples the
// white texel, so it shows its plain colour through the same shader.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTex, vUv) * vColor;
}
)";

// Clamps and rounds a channel to a byte: 0.5 gives 127.5, which rounds to 128. The range tests
// come first because converting an out-of-range float to a byte is undefined.
uint8_t colorByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // also catches NaN
    if (channel >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(channel * 255.0f));
}

// Returns 0 on failure after printing the driver's message; init treats 0 as the end of its setup.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        std::fprintf(stderr, "tarnwick: shader: %s\n", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Leaves the new texture bound. Pixels are tightly packed RGBA, and four bytes per pixel always
// meet GL's default row alignment of four.
GLuint makeTexture(int width, int height, const uint8_t* pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // WebGL 1 allows any size only without mipmaps and with clamped edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

// Whether any texel is fully transparent, the only ones bleedIntoTransparent changes: the
// backgrounds have none and go up as they are, without a copy of their pixels.
bool hasTransparentTexel(const Image& image) {
    const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
    // Starts at the first alpha byte and steps one texel at a time; it stops at the first zero.
    for (size_t at = 3; at < bytes; at += 4) {
        if (image.rgba[at] == 0) return true;
    }
    return false;
}

}  // namespace

bool WebGLDrawer::init() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vs == 0 || fs == 0) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Locations take effect only at linking, so they are bound before it. The numbers match the
    // attribute pointers set up below.
    glBindAttribLocation(program_, 0, "aPos");
    glBindAttribLocation(program_, 1, "aUv");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
    // The shaders stay attached to the program, so GL frees them only when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) return false;
    glUseProgram(program_);
    viewUniform_ = glGetUniformLocation(program_, "uView");
    // The sampler reads texture unit 0, the default active unit, which is where every
    // glBindTexture here binds.
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);

    // Every batch uses the same index pattern, so the index buffer is filled once.
    std::vector<uint16_t> indices;
    indices.reserve(kMaxQuadsPerBatch * 6);
    for (size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        // Indices are 16 bits wide, so a batch may hold at most 16384 quads: the last index is
        // then 16384 * 4 - 1 = 65535.
        const uint16_t base = static_cast<uint16_t>(q * 4);
        // Two triangles share the diagonal from corner 0 to corner 2. Quad 1 has base 4 and gives
        // 4, 5, 6, 4, 6, 7.
        const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
        for (uint16_t k : order) indices.push_back(static_cast<uint16_t>(base + k));
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Only reserves the room for a full batch; flush fills it from the start each time, so a batch
    // must never outgrow kMaxQuadsPerBatch.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuadsPerBatch * 4 * sizeof(Vertex)),
                 nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Each pointer remembers the array buffer bound at this moment. The layout is set just once,
    // so vertexBuffer_ has to stay the bound array buffer for flush.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));

    const uint8_t pixel[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, pixel);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight (not premultiplied) alpha, as the pictures are stored and the tint multiplies.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    vertices_.reserve(kMaxQuadsPerBatch * 4);
    return true;
}

// Returns the image's texture, uploading only when the id is new or its version has changed, or 0
// when the size is not positive or the pixels are too few for it. An upload changes the bound
// texture, which is why flush binds its own again.
GLuint WebGLDrawer::textureFor(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        return 0;
    }
    CachedTexture& cached = textures_[image.id];
    // Set before the version test, so a cache hit also counts as use and keeps the texture from
    // eviction.
    cached.lastUsedFrame = frame_;
    if (cached.texture != 0 && cached.version == image.version) return cached.texture;
    const uint8_t* pixels = image.rgba.data();
    if (hasTransparentTexel(image)) {
        // The bleed writes to scratch_ and the image keeps its own pixels. The pointer serves only
        // the upload below, as the next such image reuses the buffer.
        bleedIntoTransparent(image, scratch_);
        pixels = scratch_.data();
    }
    // With the same size the existing storage is overwritten in place; a new size needs a new
    // texture, and the old one is deleted first.
    if (cached.texture != 0 && cached.width == image.width && cached.height == image.height) {
        glBindTexture(GL_TEXTURE_2D, cached.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA,
                        GL_UNSIGNED_BYTE, pixels);
    } else {
        if (cached.texture != 0) glDeleteTextures(1, &cached.texture);
        cached.texture = makeTexture(image.width, image.height, pixels);
        cached.width = image.width;
        cached.height = image.height;
    }
    cached.version = image.version;
    ++uploads_;
    return cached.texture;
}

// Submits the collected quads with batchTexture_ and empties the list. With no vertices or no
// texture it draws nothing but still clears, so no vertex slips into a later batch.
void WebGLDrawer::flush() {
    if (vertices_.empty() || batchTexture_ == 0) {
        vertices_.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                    vertices_.data());
    // Four vertices make six indices: 8 vertices are 2 quads and 12 indices. The null pointer is
    // offset 0 in the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    vertices_.clear();
}

// Deletes textures not used for more than kEvictAfterFrames frames. An evicted image is uploaded
// afresh if it is drawn again, since its cache entry goes too.
void WebGLDrawer::evictStale() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsedFrame > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Makes the target current and returns false if its framebuffer cannot be made. An off-screen
// picture is rebuilt when the size changes and its old content is lost, so the next draw into it
// has to cover the whole picture.
bool WebGLDrawer::bind(DrawTarget target, int width, int height) {
    if (target == DrawTarget::Canvas) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    Kept& kept = kept_[target == DrawTarget::Kept ? 0 : 1];
    if (kept.framebuffer == 0 || kept.width != width || kept.height != height) {
        if (kept.framebuffer != 0) glDeleteFramebuffers(1, &kept.framebuffer);
        if (kept.texture != 0) glDeleteTextures(1, &kept.texture);
        // Forgets the deleted names before new ones are made; a framebuffer of 0 means there is no
        // picture.
        kept = Kept();
        glGenTextures(1, &kept.texture);
        glBindTexture(GL_TEXTURE_2D, kept.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glGenFramebuffers(1, &kept.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, kept.texture,
                               0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            std::fprintf(stderr, "tarnwick: no framebuffer of %d x %d\n", width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &kept.framebuffer);
            glDeleteTextures(1, &kept.texture);
            // Back to the empty state, so read and readLater refuse this picture and the next bind
            // tries to build it again.
            kept = Kept();
            return false;
        }
        // The size is recorded only once the framebuffer is complete, and read checks its
        // rectangles against it.
        kept.width = width;
        kept.height = height;
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
    return true;
}

void WebGLDrawer::draw(const RenderList& list, int viewportWidth, int viewportHeight,
                       DrawTarget target, const std::vector<PixelRect>* clips) {
    if (program_ == 0 || viewportWidth <= 0 || viewportHeight <= 0) return;
    if (!bind(target, viewportWidth, viewportHeight)) return;
    // The check picture is drawn beside the kept one: it is not a frame of its own.
    if (target != DrawTarget::Check) ++frame_;
    glViewport(0, 0, viewportWidth, viewportHeight);
    // A kept picture is drawn upside down, the window's top row in its first row, so that it
    // reads back in the order a 2D canvas takes it.
    const float flip = target == DrawTarget::Canvas ? 1.0f : -1.0f;
    // Scale in xy, offset in zw. For a canvas 600 high, y = 0 maps to 1 and y = 600 to -1; for a
    // kept picture the signs swap and y = 0 maps to -1, its first row. In both, x runs from -1 to
    // 1.
    glUniform4f(viewUniform_, 2.0f / static_cast<float>(viewportWidth),
                -flip * 2.0f / static_cast<float>(viewportHeight), -1.0f, flip);
    const Color4F& c = list.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    // The canvas is always redrawn whole, even when clips are given.
    if (clips == nullptr || target == DrawTarget::Canvas) {
        drawQuads(list, nullptr, viewportWidth, viewportHeight);
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& r : *clips) {
            if (r.empty()) continue;
            // GL counts scissor rows from the first row of the target. A kept picture has the
            // window's top row there, so window rectangles fit without turning y over.
            glScissor(r.x, r.y, r.width, r.height);
            // Every rectangle walks the whole list again, so a quad that spans two of them is
            // drawn in each and cut by the scissor.
            drawQuads(list, &r, viewportWidth, viewportHeight);
        }
        // Left on, the scissor would also limit the clear and the quads of the next full redraw.
        glDisable(GL_SCISSOR_TEST);
    }
    if (frame_ % 60 == 0) evictStale();
}

// Draws the quads in list order, which blending depends on: a batch joins only neighbours with the
// same texture, and quads are never sorted by texture.
void WebGLDrawer::drawQuads(const RenderList& list, const PixelRect* clip, int width, int height) {
    // Clears within the scissor when one is set, so overlapping rectangles do not blend the same
    // quads twice. It comes before the colour mask because the clear has to write the opaque
    // alpha.
    glClear(GL_COLOR_BUFFER_BIT);
    // A kept picture stays opaque, as the canvas it is copied to: the quads leave its alpha be.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // No usable texture is 0, so the first quad always starts a new batch.
    batchTexture_ = 0;
    for (const DrawQuad& quad : list.quads()) {
        // Written as negated tests so that a NaN size or alpha is skipped as well.
        if (!(quad.width > 0.0f) || !(quad.height > 0.0f) || !(quad.color.a > 0.0f)) continue;
        // Inside a clip only what reaches it is drawn; the scissor drops the rest anyway, but
        // a software rasteriser would still set up every triangle.
        if (clip != nullptr &&
            clipRect(quadPixelBox(quad, width, height, FrameDamage::kMargin), *clip).empty()) {
            continue;
        }
        const GLuint texture = quad.image != nullptr ? textureFor(*quad.image) : white_;
        if (texture == 0) continue;
        if (texture != batchTexture_ || vertices_.size() >= kMaxQuadsPerBatch * 4) {
            // The flush comes before the new texture is stored, because the waiting vertices
            // belong to the old one.
            flush();
            batchTexture_ = texture;
        }
        const float w = quad.width;
        const float h = quad.height;
        // The image's top row sits at local y = h and is the texture's first row (v = 0).
        const Vec2 local[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const uint8_t r = colorByte(quad.color.r), g = colorByte(quad.color.g),
                      b = colorByte(quad.color.b), a = colorByte(quad.color.a);
        for (int i = 0; i < 4; ++i) {
            // Corners are transformed here, not in the shader, so quads with different transforms
            // can share a batch.
            const Vec2 p = quad.transform.apply(local[i]);
            vertices_.push_back(Vertex{p.x, p.y, uv[i][0], uv[i][1], r, g, b, a});
        }
    }
    // Submits the last batch, which no texture change has pushed out.
    flush();
    // Alpha writing comes back on for the next clear, which would otherwise leave the old alpha in
    // place.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Copies a rectangle of an off-screen picture to out as RGBA, the window's top row first, and
// waits for the drawing to finish. The rectangle must lie wholly inside the picture; it is
// refused, not clipped.
bool WebGLDrawer::read(DrawTarget target, const PixelRect& rect, std::vector<uint8_t>& out) {
    if (target == DrawTarget::Canvas || rect.empty()) return false;
    const Kept& kept = kept_[target == DrawTarget::Kept ? 0 : 1];
    if (kept.framebuffer == 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > kept.width ||
        rect.y + rect.height > kept.height) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
    // Grown only, never filled: each read overwrites the bytes it returns.
    const size_t bytes = static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height) * 4;
    // After a smaller read out stays longer than the data, so callers must count width * height *
    // 4 bytes and not use its size.
    if (out.size() < bytes) out.resize(bytes);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return true;
}

// Starts reads of the kept picture, never the check one, without returning pixels here. False can
// come after some rectangles have already been started, as the loop stops at the first refusal.
bool WebGLDrawer::readLater(const std::vector<PixelRect>& rects) {
    const Kept& kept = kept_[0];
    if (kept.framebuffer == 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
    for (const PixelRect& r : rects) {
        // Unlike read, this clips to the picture; a rectangle wholly outside is skipped and is no
        // failure.
        const PixelRect inside = clipRect(r, {0, 0, kept.width, kept.height});
        if (!inside.empty() &&
            tw_web_present_read_later(inside.x, inside.y, inside.width, inside.height) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace tw
