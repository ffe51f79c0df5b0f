#include "engine/sdl/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tw {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without including GL headers

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The GL_RENDERER string of the context SDL's GL renderer made current; empty when it is no GL
// renderer or the string cannot be had.
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return {};
    if (std::string(info.name).rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return {};
    const unsigned char* name = getString(kGlRenderer);
    return name != nullptr ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

std::string rendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return "unknown";
    return info.name;
}

}  // namespace

bool isSoftwareGlRenderer(const std::string& glRenderer) {
    const std::string name = lower(glRenderer);
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (name.find(cpu) != std::string::npos) return true;
    }
    return false;
}

RendererChoice createWindowRenderer(SDL_Window* window) {
    RendererChoice choice;
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    const bool named = asked != nullptr && asked[0] != '\0';
    choice.renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (choice.renderer != nullptr) {
        const std::string gl = glRendererName(choice.renderer);
        if (named) {
            choice.why = rendererName(choice.renderer) + " (SDL_RENDER_DRIVER asks for it)";
            return choice;
        }
        if (!isSoftwareGlRenderer(gl)) {
            choice.why = rendererName(choice.renderer) +
                         (gl.empty() ? std::string(" (SDL's first choice)") : " on " + gl);
            return choice;
        }
        SDL_DestroyRenderer(choice.renderer);
        choice.renderer = nullptr;
        // Straight into the window's framebuffer: without this hint SDL's software renderer
        // would still present through the same CPU-drawn GL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        choice.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        choice.why = "software (the GL renderer " + gl +
                     " draws on the CPU; SDL's software "
                     "renderer costs a third of it)";
        if (choice.renderer == nullptr) {
            // Back to GL after all: slow beats nothing on screen.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
            choice.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            choice.why = rendererName(choice.renderer) + " on " + gl +
                         " (the software renderer could not be made)";
        }
        return choice;
    }
    // No usable GPU driver: SDL's software renderer draws the same triangles.
    choice.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    choice.why = "software (no accelerated renderer could be made)";
    return choice;
}

}  // namespace tw
