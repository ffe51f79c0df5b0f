/*
 * Encodes a framebuffer to PNG in memory, then saves those bytes with one write. An empty vector
 * is the only failure signal between the two steps.
 */
#include "engine/headless/png_writer.h"

#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace tw {

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> encodePng(const Framebuffer& fb) {
    std::vector<uint8_t> out;
    // A wrong byte count is treated like an empty picture: 2 x 2 pixels need exactly 16 bytes, and
    // stb reads that many unchecked.
    if (fb.width <= 0 || fb.height <= 0 ||
        fb.rgba.size() != static_cast<size_t>(fb.width) * fb.height * 4) {
        return out;
    }
    stbi_write_png_to_func(appendBytes, &out, fb.width, fb.height, 4, fb.rgba.data(), fb.width * 4);
    return out;
}

bool writePng(const std::string& path, const Framebuffer& fb) {
    const std::vector<uint8_t> bytes = encodePng(fb);
    if (bytes.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show only here.
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

}  // namespace tw
