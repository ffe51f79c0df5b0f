#include "engine/core/image.h"

#include <stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace tw {

namespace {

constexpr int kPlaceholderSize = 64;

// Builds a new opaque image with its own id on each call. Cached like a real picture, it counts 64
// * 64 * 4 = 16384 bytes against the budget.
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

// stb_image believes a PNG's chunks. One chunk of a 94-byte file claiming 1.5 GB makes it grow
// its buffer to 2 GB before it finds the bytes are not there; and it copies each data chunk onto
// the end of a buffer it makes at the first chunk with data, so an empty first one is copied
// (nothing, from nowhere) before the buffer exists, which is undefined. So every chunk up to
// IEND must lie inside the file (what follows IEND is never read) and the first data chunk must
// hold data, as every encoder writes it. Returns what is wrong, or null; other formats pass.
const char* pngChunkProblem(const std::string& bytes) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    constexpr size_t kSignatureSize = 8;
    constexpr size_t kChunkFrame = 12;  // length, type and checksum around the data
    if (bytes.compare(0, kSignatureSize, kSignature, kSignatureSize) != 0) return nullptr;
    bool seenData = false;
    for (size_t at = kSignatureSize; bytes.size() - at >= kChunkFrame;) {
        uint32_t length = 0;
        for (size_t i = 0; i < 4; ++i) length = (length << 8) | static_cast<uint8_t>(bytes[at + i]);
        if (length > bytes.size() - at - kChunkFrame) break;
        if (bytes.compare(at + 4, 4, "IEND") == 0) return nullptr;
        if (bytes.compare(at + 4, 4, "IDAT") == 0) {
            if (!seenData && length == 0) return "its first data chunk is empty";
            seenData = true;
        }
        at += kChunkFrame + length;
    }
    return "its chunks do not fit in the file";
}

}  // namespace

bool isAssetFolderName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    for (size_t at = 0; at <= name.size();) {
        const size_t slash = std::min(name.find('/', at), name.size());
        if (name.compare(at, slash - at, "..") == 0) return false;
        at = slash + 1;
    }
    return true;
}

std::shared_ptr<const Image> TextureCache::placeholder() { return makePlaceholder(); }

// The first id is 1, so the default 0 of an Image is never handed out.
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
    // Must precede the next test, because back() on an empty string is undefined.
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

// With neither a log of its own nor an engine, the warning is dropped.
void TextureCache::warn(Warning w, const std::string& detail) const {
    if (log_) {
        log_->warn(w, detail);
    } else if (hasEngine()) {
        engine().log().warn(w, detail);
    }
}

std::shared_ptr<const Image> TextureCache::acquire(const std::string& fileName) {
    auto found = entries_.find(fileName);
    if (found != entries_.end()) {
        // Moves the list node itself, so the iterator stored in the entry stays valid.
        recent_.splice(recent_.begin(), recent_, found->second.recent);
        return found->second.image;
    }
    // Whatever happens below, the result is cached under the name, so a missing or broken
    // picture costs one look-up and one warning however often a screen asks for it.
    std::shared_ptr<const Image> image = load(fileName);
    recent_.push_front(fileName);
    Entry entry;
    entry.image = image;
    entry.recent = recent_.begin();
    entry.bytes = image->rgba.size();
    bytes_ += entry.bytes;
    entries_.emplace(fileName, std::move(entry));
    // The local pointer still shares the new picture, so trim skips it even when it alone exceeds
    // the budget.
    trim();
    return image;
}

void TextureCache::trim() {
    // From the least recently used on, every picture nobody holds goes until the rest fits.
    for (auto it = recent_.end(); bytes_ > budget_ && it != recent_.begin();) {
        --it;
        auto entry = entries_.find(*it);
        // A count of 1 means that only the cache holds the picture.
        if (entry->second.image.use_count() > 1) continue;
        bytes_ -= entry->second.bytes;
        entries_.erase(entry);
        // Erasing yields the element visited before, so the next decrement reaches the next more
        // recently used name.
        it = recent_.erase(it);
    }
}

// Pictures held elsewhere outlive this, but asking for them again loads a second copy with a new
// id.
void TextureCache::clear() {
    entries_.clear();
    recent_.clear();
    bytes_ = 0;
}

// Pictures in use can keep the total above a lowered budget.
void TextureCache::setBudgetBytes(size_t bytes) {
    budget_ = bytes;
    trim();
}

void TextureCache::warmSoon(std::vector<std::string> fileNames) { warm_ = std::move(fileNames); }

bool TextureCache::warmOne(std::shared_ptr<const Image>* decoded) {
    for (auto it = warm_.begin(); it != warm_.end();) {
        if (bytes_ >= budget_ / 4 * 3) return false;
        if (it->empty() || entries_.count(*it) != 0) {
            it = warm_.erase(it);
            continue;
        }
        // A picture whose pack has not arrived would be cached as the stand-in: it waits.
        if (!exists(*it)) {
            ++it;
            continue;
        }
        const std::string name = *it;
        warm_.erase(it);
        std::shared_ptr<const Image> image = acquire(name);
        if (decoded != nullptr) *decoded = std::move(image);
        return true;
    }
    return false;
}

std::shared_ptr<const Image> TextureCache::load(const std::string& fileName) {
    std::string bytes;
    const ReadStatus status = fileName.empty()
                                  ? ReadStatus::Missing
                                  : readRegularFile(pathOf(fileName), kPictureMaxBytes, bytes);
    if (status == ReadStatus::Missing) {
        warn(Warning::MissingImage, fileName);
        return makePlaceholder();
    }
    if (status != ReadStatus::Ok) {
        warn(Warning::BrokenImage,
             fileName + " (" + describeReadStatus(status, kPictureMaxBytes) + ")");
        return makePlaceholder();
    }
    if (const char* problem = pngChunkProblem(bytes)) {
        warn(Warning::BrokenImage, fileName + " (" + problem + ")");
        return makePlaceholder();
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    // The header says how much decoding would allocate; a picture claiming to be enormous is
    // refused before a byte of it is decoded.
    int width = 0, height = 0, channels = 0;
    if (bytes.empty() || !stbi_info_from_memory(data, length, &width, &height, &channels)) {
        warn(Warning::BrokenImage, fileName);
        return makePlaceholder();
    }
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPicturePixels) {
        warn(Warning::BrokenImage, fileName + " (" + std::to_string(width) + "x" +
                                       std::to_string(height) + " is too large)");
        return makePlaceholder();
    }
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels || width <= 0 || height <= 0) {
        if (pixels) stbi_image_free(pixels);
        warn(Warning::BrokenImage, fileName);
        return makePlaceholder();
    }
    auto image = std::make_unique<Image>();
    image->width = width;
    image->height = height;
    image->rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    image->id = Image::nextId();
    stbi_image_free(pixels);
    return image;
}

void bleedIntoTransparent(const Image& image, std::vector<uint8_t>& out) {
    const int w = image.width;
    const int h = image.height;
    // By pointers, which the size-optimised browser build copies as one block; through the
    // vector's iterators it copied byte by byte, most of a slow phone's upload of a picture.
    const uint8_t* src = image.rgba.data();
    out.assign(src, src + static_cast<size_t>(w) * h * 4);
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
