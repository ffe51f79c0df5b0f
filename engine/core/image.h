// Decoded pictures and the cache that loads each file once. Pixels are RGBA8, top row first.
// A missing or undecodable file gives a magenta placeholder of the same kind and logs one
// warning, so a screen never crashes or shows nothing because a picture is absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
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

// Whether a name read from a file (a particle file's picture) names a file inside the asset
// folder: not absolute and with no ".." part, so a file cannot make the game read any other
// file on the machine as a picture.
bool isAssetFolderName(const std::string& name);

// Decoded pictures by file name, least recently used first out. Pictures that a node still
// holds (a sprite or particle system of a scene that exists) always stay; the others are kept
// while all pictures together stay within the budget of decoded bytes, so memory stays bounded
// however many of the game's pictures a long session shows.
class TextureCache {
public:
    // Holds a phone's worth of pictures beyond those on screen: a level needs at most 20 small
    // or one big picture and the frame's buttons and backgrounds.
    static constexpr size_t kDefaultBudgetBytes = size_t{32} << 20;
    // A picture larger than this (decoded) is refused before it is decoded.
    static constexpr int64_t kMaxPicturePixels = int64_t{4096} * 4096;

    // Warnings go to log, or to the current engine's log when log is null.
    explicit TextureCache(std::string assetsDir, EventLog* log = nullptr);
    // Never null: a placeholder stands in for a missing or broken file. Holding the pointer
    // keeps the picture in memory.
    std::shared_ptr<const Image> acquire(const std::string& fileName);
    // The same without holding it: valid until the cache next loads a picture.
    const Image* get(const std::string& fileName) { return acquire(fileName).get(); }
    // The stand-in itself, for a picture that is refused before it is looked for.
    static std::shared_ptr<const Image> placeholder();
    // Full path of an asset file name (fileName is taken as a plain name inside the folder;
    // an absolute path is used as it stands).
    std::string pathOf(const std::string& fileName) const;
    bool exists(const std::string& fileName) const;
    const std::string& assetsDir() const { return assetsDir_; }
    void clear();
    void setBudgetBytes(size_t bytes);
    // Decoded bytes of all pictures the cache holds now, and how many those are.
    size_t cachedBytes() const { return bytes_; }
    size_t cachedCount() const { return entries_.size(); }
    // The pictures the next likely screens show, in the order they are wanted; the list replaces
    // the last one. A host with time left in a frame decodes them ahead one at a time
    // (warmOne), so a screen does not decode all its pictures in its first frame.
    void warmSoon(std::vector<std::string> fileNames);
    // Decodes the first listed picture that is in the folder and not yet held. Pictures not yet
    // in the folder wait on the list; nothing is decoded once the cache holds three quarters of
    // its budget, so warming never pushes out what a screen just used. False when nothing was
    // decoded; else the picture goes to decoded when given, for a host that also readies the
    // picture's texture ahead, in a later frame.
    bool warmOne(std::shared_ptr<const Image>* decoded = nullptr);
    size_t warmingCount() const { return warm_.size(); }

private:
    struct Entry {
        std::shared_ptr<const Image> image;
        std::list<std::string>::iterator recent;
        size_t bytes = 0;
    };
    std::shared_ptr<const Image> load(const std::string& fileName);
    void trim();
    void warn(Warning w, const std::string& detail) const;
    std::string assetsDir_;
    EventLog* log_ = nullptr;
    std::map<std::string, Entry> entries_;
    std::list<std::string> recent_;  // most recently used first
    size_t bytes_ = 0;
    size_t budget_ = kDefaultBudgetBytes;
    std::vector<std::string> warm_;
};

}  // namespace tw
