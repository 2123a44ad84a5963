// Atomic writes through a locked temporary file, fsync and rename; the stale-file clean-up
// tells an abandoned temporary file from a live one by trying its lock.
#include "engine/files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

namespace ve {

namespace {

constexpr const char kTemporaryMark[] = ".tmp-";
constexpr std::size_t kTemporaryMarkLength = sizeof(kTemporaryMark) - 1;
constexpr std::size_t kUniqueLength = 6;  // the XXXXXX that mkstemp fills in

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    if (path.empty() || path.back() == '/') {
        return false;
    }
    std::string temporary = path + kTemporaryMark + std::string(kUniqueLength, 'X');
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    // The lock tells the clean-up of another process starting now that this file is in use;
    // it goes with the descriptor, so a killed writer leaves the file unlocked.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // mkstemp creates the file readable by the owner only, as the game's files should be.
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), size) && ::fsync(fd) == 0;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk only when the directory is flushed.
    const int directory = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

bool isAtomicWriteTemporaryName(const std::string& name) {
    if (name.size() <= kTemporaryMarkLength + kUniqueLength) {
        return false;
    }
    const std::size_t mark = name.size() - kUniqueLength - kTemporaryMarkLength;
    if (name.compare(mark, kTemporaryMarkLength, kTemporaryMark) != 0) {
        return false;
    }
    for (std::size_t i = name.size() - kUniqueLength; i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

int removeStaleTemporaryFiles(const std::string& directory) {
    DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr) {
        return 0;
    }
    const std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + '/';
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!isAtomicWriteTemporaryName(name)) {
            continue;
        }
        const std::string path = prefix + name;
        // O_NOFOLLOW: a link with such a name is not followed, only ever the file itself.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info;
        const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && ::unlink(path.c_str()) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
}

}  // namespace ve
