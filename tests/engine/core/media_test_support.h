// Shared fixtures of the media tests: a fresh scratch folder per test and small files written
// into it (PNG pictures, particle plists), so the tests need nothing from the asset pipeline.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tw::testing {

// A new empty folder below the test's working directory (the build folder under ctest).
inline std::string makeScratchFolder(const std::string& name) {
    ::mkdir("media_scratch", 0700);
    std::string pattern = "media_scratch/" + name + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    char full[4096];
    if (!made || !::realpath(made, full)) return "media_scratch";
    return full;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

inline std::string readFile(const std::string& path) {
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return text;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    std::fclose(file);
    return text;
}

inline bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// A width x height PNG; pixel (x, y) (y = 0 the top row) is colourAt(x, y) as RGBA.
template <class F>
inline void writePng(const std::string& path, int width, int height, F colourAt) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colourAt(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(c >> 24);
            p[1] = static_cast<uint8_t>(c >> 16);
            p[2] = static_cast<uint8_t>(c >> 8);
            p[3] = static_cast<uint8_t>(c);
        }
    }
    stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
}

inline void writeSolidPng(const std::string& path, int width, int height, uint32_t rgba) {
    writePng(path, width, height, [rgba](int, int) { return rgba; });
}

}  // namespace tw::testing
