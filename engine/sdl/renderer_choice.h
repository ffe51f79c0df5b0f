// Which SDL renderer draws the window. SDL prefers its OpenGL renderer, but on a machine without
// a GPU that GL is Mesa's software rasteriser (llvmpipe, softpipe, swrast), and drawing through
// it costs about three times what SDL's own software renderer costs writing straight into the
// window's framebuffer. So when the GL renderer turns out to be one of those, the window is drawn
// by SDL's software renderer instead. A driver named in SDL_RENDER_DRIVER is taken as it stands.
#pragma once

#include <SDL.h>

#include <string>

namespace tw {

// True for the names Mesa's CPU rasterisers give as GL_RENDERER ("llvmpipe (LLVM 15.0.6,
// 256 bits)", "softpipe", "Software Rasterizer" of swrast...).
bool isSoftwareGlRenderer(const std::string& glRenderer);

struct RendererChoice {
    SDL_Renderer* renderer = nullptr;
    std::string why;  // one line for the log: which renderer and why
};

RendererChoice createWindowRenderer(SDL_Window* window);

}  // namespace tw
