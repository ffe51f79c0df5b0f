#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tw {

ReadStatus readRegularFile(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever. It has
    // no effect on the regular files that get past the check below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadStatus::NotRegularFile;
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return ReadStatus::TooBig;
    }
    // The size may change while reading (another writer): never read past the cap anyway.
    out.reserve(static_cast<size_t>(info.st_size));
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        if (got == 0) break;
        if (out.size() + static_cast<size_t>(got) > maxBytes) {
            ::close(fd);
            out.clear();
            return ReadStatus::TooBig;
        }
        out.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

std::string describeReadStatus(ReadStatus status, size_t maxBytes) {
    switch (status) {
        case ReadStatus::Ok:
            return "read";
        case ReadStatus::Missing:
            return "missing";
        case ReadStatus::NotRegularFile:
            return "not a regular file";
        case ReadStatus::TooBig:
            return "larger than " + std::to_string(maxBytes) + " bytes";
        case ReadStatus::Failed:
            break;
    }
    return "unreadable";
}

}  // namespace tw
