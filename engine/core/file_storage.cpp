// Files on disk for the store (desktop and headless): the browser build leaves this out, as its
// store lives in localStorage.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/core/file_read.h"
#include "engine/core/store.h"

namespace tw {

namespace {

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

// A store folder of its own for each engine that was given none, so tests never share state.
std::string freshStoreFolder() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string pattern = base + "/tarnwick-store-XXXXXX";
    if (::mkdtemp(pattern.data())) return pattern;
    return base + "/tarnwick-store";
}

}  // namespace

std::unique_ptr<StorageBackend> defaultStorage() {
    return std::make_unique<FileStorage>(freshStoreFolder());
}

FileStorage::FileStorage(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    makeFolders(folder_);
}

FileStorage::~FileStorage() { endUpdate(); }

std::string FileStorage::filePath() const { return folder_ + "/" + kStoreFileName; }

StoredText FileStorage::read() {
    StoredText stored;
    const ReadStatus status = readRegularFile(filePath(), kStoreMaxBytes, stored.text);
    switch (status) {
        case ReadStatus::Ok:
            stored.state = StoredText::State::Present;
            break;
        case ReadStatus::Missing:
            stored.state = StoredText::State::Absent;
            break;
        default:
            stored.state = StoredText::State::Unreadable;
            stored.why = describeReadStatus(status, kStoreMaxBytes);
            break;
    }
    return stored;
}

bool FileStorage::beginUpdate() {
    if (lockFd_ >= 0 || !makeFolders(folder_)) return true;
    // A lock file beside the store, never written; a link planted there is not followed, and
    // then the save goes ahead unlocked rather than not at all.
    const std::string lockPath = filePath() + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return true;
    // Another window's save holds it for a millisecond or so; a program that keeps holding it
    // must not stop this one's frames. A few tries a millisecond apart, then give up.
    constexpr int kLockTries = 4;
    const timespec pause{0, 1000 * 1000};
    for (int tries = 1;; ++tries) {
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
        const bool held = errno == EWOULDBLOCK;
        if (errno == EINTR) continue;
        if (!held || tries == kLockTries) {
            ::close(lockFd_);
            lockFd_ = -1;
            return !held;  // a lock that cannot work at all does not stop the save
        }
        ::nanosleep(&pause, nullptr);
    }
}

void FileStorage::endUpdate() {
    if (lockFd_ < 0) return;
    ::flock(lockFd_, LOCK_UN);
    ::close(lockFd_);
    lockFd_ = -1;
}

bool FileStorage::writeAtomically(const std::string& text) {
    if (!makeFolders(folder_)) return false;
    const std::string tmpPath = filePath() + ".tmp";
    // Never write through whatever is at the temporary name: a file left by a crash or a link
    // planted there is removed (unlink does not follow links) and the file made afresh, failing
    // rather than opening anything that is already there.
    int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST && ::unlink(tmpPath.c_str()) == 0) {
        fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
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

std::string FileStorage::keepAsideAs(const std::string& tag) {
    for (int n = 1; n < INT_MAX; ++n) {
        std::string aside = filePath() + "." + tag + "-" + std::to_string(n);
        struct stat info;
        if (::lstat(aside.c_str(), &info) == 0) continue;
        // A second name for the same file: the original stays whole in place (a crash now
        // loses nothing) and no byte is read, whatever it is.
        if (::link(filePath().c_str(), aside.c_str()) == 0) {
            syncFolder(folder_);
            return aside;
        }
        if (errno == EEXIST) continue;
        // Hard links refused (some file systems): copy what can be read.
        std::string text;
        if (readRegularFile(filePath(), kStoreMaxBytes, text) != ReadStatus::Ok) return {};
        const int fd =
            ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return {};
        const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
        ::close(fd);
        return ok ? aside : std::string();
    }
    return {};
}

}  // namespace tw
