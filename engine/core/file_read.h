// Reading the files the game did not make itself (the store, the settings, fonts, pictures,
// particle definitions, sounds) without trusting what is at the path: only a regular file is read,
// and only up to a size cap, so a FIFO never blocks the frame loop and a link to /dev/zero never
// reads without end.
#pragma once

#include <cstddef>
#include <string>

namespace tw {

enum class ReadStatus { Ok, Missing, NotRegularFile, TooBig, Failed };

// Caps for what each kind of file may weigh; far above what the game ships.
constexpr size_t kStoreMaxBytes = size_t{1} << 20;      // store.json, settings.json
constexpr size_t kFontMaxBytes = size_t{10} << 20;      // a TrueType font
constexpr size_t kPictureMaxBytes = size_t{32} << 20;   // one encoded picture
constexpr size_t kTextAssetMaxBytes = size_t{1} << 20;  // a particle definition
constexpr size_t kSoundMaxBytes = size_t{16} << 20;     // one sound or music file

// Reads the whole of path into out when it is a regular file of at most maxBytes.
ReadStatus readRegularFile(const std::string& path, size_t maxBytes, std::string& out);

// A few words for the log: "not a regular file", "larger than 1048576 bytes", ...
std::string describeReadStatus(ReadStatus status, size_t maxBytes);

}  // namespace tw
