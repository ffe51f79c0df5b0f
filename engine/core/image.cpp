#include "image.h"

#include <stb_image.h>
#include <sys/stat.h>

#include <cstdio>

#include "engine.h"
#include "log.h"

namespace tw {

namespace {

constexpr int kPlaceholderSize = 64;

std::unique_ptr<Image> makePlaceholder() {
    auto image = std::make_unique<Image>();
    image->width = kPlaceholderSize;
    image->height = kPlaceholderSize;
    image->rgba.resize(static_cast<size_t>(kPlaceholderSize) * kPlaceholderSize * 4);
    for (size_t i = 0; i < image->rgba.size(); i += 4) {
        image->rgba[i + 0] = 255;
        image->rgba[i + 1] = 0;
        image->rgba[i + 2] = 255;
        image->rgba[i + 3] = 255;
    }
    image->id = Image::nextId();
    image->placeholder = true;
    return image;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes.clear();
    uint8_t chunk[16384];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

}  // namespace

uint64_t Image::nextId() {
    // Ids only need to be unique within the process; backends key their GPU textures on them.
    static uint64_t counter = 0;
    return ++counter;
}

TextureCache::TextureCache(std::string assetsDir, EventLog* log)
    : assetsDir_(std::move(assetsDir)), log_(log) {}

std::string TextureCache::pathOf(const std::string& fileName) const {
    // An absolute name (a system font, a test fixture) is used as it stands.
    if (!fileName.empty() && fileName[0] == '/') return fileName;
    if (assetsDir_.empty()) return fileName;
    if (assetsDir_.back() == '/') return assetsDir_ + fileName;
    return assetsDir_ + "/" + fileName;
}

bool TextureCache::exists(const std::string& fileName) const {
    if (fileName.empty()) return false;
    struct stat info;
    if (::stat(pathOf(fileName).c_str(), &info) != 0) return false;
    return S_ISREG(info.st_mode);
}

void TextureCache::warn(Warning w, const std::string& detail) const {
    if (log_) {
        log_->warn(w, detail);
    } else if (hasEngine()) {
        engine().log().warn(w, detail);
    }
}

const Image* TextureCache::get(const std::string& fileName) {
    auto found = images_.find(fileName);
    if (found != images_.end()) return found->second.get();

    // Whatever happens below, the result is cached under the name, so a missing or broken
    // picture costs one look-up and one warning however often a screen asks for it.
    std::unique_ptr<Image> image;
    std::vector<uint8_t> bytes;
    if (!exists(fileName) || !readWholeFile(pathOf(fileName), bytes)) {
        warn(Warning::MissingImage, fileName);
        image = makePlaceholder();
    } else {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = nullptr;
        if (!bytes.empty() && bytes.size() <= static_cast<size_t>(INT32_MAX)) {
            pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                           &height, &channels, 4);
        }
        if (!pixels || width <= 0 || height <= 0) {
            if (pixels) stbi_image_free(pixels);
            warn(Warning::BrokenImage, fileName);
            image = makePlaceholder();
        } else {
            image = std::make_unique<Image>();
            image->width = width;
            image->height = height;
            image->rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
            image->id = Image::nextId();
            stbi_image_free(pixels);
        }
    }
    const Image* result = image.get();
    images_.emplace(fileName, std::move(image));
    return result;
}

void bleedIntoTransparent(const Image& image, std::vector<uint8_t>& out) {
    const int w = image.width;
    const int h = image.height;
    out.assign(image.rgba.begin(), image.rgba.begin() + static_cast<size_t>(w) * h * 4);
    const uint8_t* src = image.rgba.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = (static_cast<size_t>(y) * w + x) * 4;
            if (src[at + 3] != 0) continue;
            int sum[3] = {0, 0, 0};
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const size_t n = (static_cast<size_t>(ny) * w + nx) * 4;
                    if (src[n + 3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += src[n + c];
                    ++count;
                }
            }
            if (count == 0) continue;
            for (int c = 0; c < 3; ++c) out[at + c] = static_cast<uint8_t>(sum[c] / count);
        }
    }
}

}  // namespace tw
