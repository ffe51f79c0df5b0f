// Decoded pictures and the cache that loads each file once. Pixels are RGBA8, top row first.
// A missing or undecodable file gives a magenta placeholder of the same kind and logs one
// warning, so a screen never crashes or shows nothing because a picture is absent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tw {

class EventLog;
enum class Warning;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
    uint64_t id = 0;            // unique per image for backends' texture caches
    uint32_t version = 0;       // bumped whenever the pixels change (labels)
    bool placeholder = false;
    static uint64_t nextId();
};

// Copies the image's pixels to out, giving each fully transparent texel next to a visible one the
// mean colour of its visible neighbours (alpha unchanged). A GPU filters straight-alpha texels, so
// without this the invisible (usually black) colour would bleed into every picture's edge as a
// dark fringe that the software rasteriser, which filters premultiplied, does not show.
void bleedIntoTransparent(const Image& image, std::vector<uint8_t>& out);

class TextureCache {
public:
    // Warnings go to log, or to the current engine's log when log is null.
    explicit TextureCache(std::string assetsDir, EventLog* log = nullptr);
    // Never null: a placeholder stands in for a missing or broken file.
    const Image* get(const std::string& fileName);
    // Full path of an asset file name (fileName is taken as a plain name inside the folder;
    // an absolute path is used as it stands).
    std::string pathOf(const std::string& fileName) const;
    bool exists(const std::string& fileName) const;
    const std::string& assetsDir() const { return assetsDir_; }
    void clear() { images_.clear(); }

private:
    void warn(Warning w, const std::string& detail) const;
    std::string assetsDir_;
    EventLog* log_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Image>> images_;
};

}  // namespace tw
