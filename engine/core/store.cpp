#include "store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "log.h"

namespace tw {

namespace {

const char* const kStoreFileName = "store.json";

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p with user-only permissions: the store holds nothing secret, but nobody else has a
// reason to write into it either.
bool makeFolders(const std::string& folder) {
    if (folder.empty() || isDirectory(folder)) return !folder.empty();
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!part.empty() && !isDirectory(part)) {
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
        if (slash == std::string::npos) break;
    }
    return isDirectory(folder);
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// --- FileStorage ---

FileStorage::FileStorage(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    makeFolders(folder_);
}

std::string FileStorage::filePath() const { return folder_ + "/" + kStoreFileName; }

std::optional<std::string> FileStorage::read() {
    FILE* file = std::fopen(filePath().c_str(), "rb");
    if (!file) return std::nullopt;
    std::string text;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    std::fclose(file);
    return text;
}

bool FileStorage::writeAtomically(const std::string& text) {
    if (!makeFolders(folder_)) return false;
    const std::string tmpPath = filePath() + ".tmp";
    int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The data must be on the disk before the rename makes it the store; otherwise a power
    // cut could leave a renamed but empty file.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(tmpPath.c_str());
        return false;
    }
    if (crashBeforeRename_) return false;
    if (::rename(tmpPath.c_str(), filePath().c_str()) != 0) {
        ::unlink(tmpPath.c_str());
        return false;
    }
    syncFolder(folder_);
    return true;
}

std::string FileStorage::keepAside() {
    for (int n = 1; n < INT_MAX; ++n) {
        std::string aside = filePath() + ".corrupt-" + std::to_string(n);
        struct stat info;
        if (::lstat(aside.c_str(), &info) == 0) continue;
        if (::rename(filePath().c_str(), aside.c_str()) != 0) return {};
        syncFolder(folder_);
        return aside;
    }
    return {};
}

// --- KeyValueStore ---

KeyValueStore::KeyValueStore(std::unique_ptr<StorageBackend> backend, EventLog& log)
    : backend_(std::move(backend)), log_(log) {
    load();
}

void KeyValueStore::load() {
    values_.clear();
    if (!backend_) return;
    std::optional<std::string> text = backend_->read();
    if (!text) return;

    // Only a JSON object of booleans and integers is a store; anything else (garbage, a cut-off
    // write from an older version, an array, a string value) is set aside whole, so no half of
    // a broken file is mistaken for the player's progress.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    bool good = !doc.is_discarded() && doc.is_object();
    std::map<std::string, Value> parsed;
    if (good) {
        for (auto it = doc.begin(); it != doc.end() && good; ++it) {
            const nlohmann::json& v = it.value();
            if (v.is_boolean()) {
                parsed[it.key()] = v.get<bool>();
            } else if (v.is_number_integer() && !v.is_number_unsigned()) {
                parsed[it.key()] = v.get<int64_t>();
            } else if (v.is_number_unsigned() && v.get<uint64_t>() <= INT64_MAX) {
                parsed[it.key()] = static_cast<int64_t>(v.get<uint64_t>());
            } else {
                good = false;
            }
        }
    }
    if (good) {
        values_ = std::move(parsed);
        return;
    }
    // The log names the file kept aside, not its folder, so runs in different temporary
    // folders log the same lines.
    std::string aside = backend_->keepAside();
    const size_t slash = aside.find_last_of('/');
    if (slash != std::string::npos) aside = aside.substr(slash + 1);
    log_.warn(Warning::CorruptStore, aside.empty() ? std::string(kStoreFileName) : aside);
}

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // A hand-written file may say 1 for true; read it as the number's truth.
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    return std::get<int64_t>(it->second) != 0;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    int64_t v = std::get<int64_t>(it->second);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    values_[key] = value;
    log_.event("store", "set " + key + (value ? " true" : " false"));
}

void KeyValueStore::setInt(const std::string& key, int value) {
    values_[key] = static_cast<int64_t>(value);
    log_.event("store", "set " + key + " " + std::to_string(value));
}

bool KeyValueStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

std::string KeyValueStore::toJson() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const bool* b = std::get_if<bool>(&value)) {
            doc[key] = *b;
        } else {
            doc[key] = std::get<int64_t>(value);
        }
    }
    // Keys come from the game and are plain ASCII; replacing bad bytes keeps dump() from
    // throwing should one ever not be.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool KeyValueStore::save() {
    log_.event("store", "save");
    if (backend_ && backend_->writeAtomically(toJson())) return true;
    log_.warn(Warning::StoreWriteFailed, "store.json");
    return false;
}

}  // namespace tw
