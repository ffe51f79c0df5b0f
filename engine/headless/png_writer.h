// PNG output for shots: the framebuffer's bytes encoded with stb_image_write, which gives the
// same file for the same pixels (no time stamps, fixed compression settings).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/headless/software_rasterizer.h"

namespace tw {

// The PNG file's bytes; empty when the framebuffer is empty.
std::vector<uint8_t> encodePng(const Framebuffer& fb);
// Writes the PNG to path; false when the file could not be written.
bool writePng(const std::string& path, const Framebuffer& fb);

}  // namespace tw
