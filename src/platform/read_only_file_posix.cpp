#include "read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "unix_time.h"

namespace {

int Descriptor(const ReadOnlyFile& file) {
    return static_cast<int>(file.handle);
}

int OpenRetried(const char* path, int flags) {
    int fd = -1;
    do {
        fd = open(path, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenWithoutAccessTime(const char* path) {
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Reading would move the access time, which the tool set on its output;
    // only the file's owner, or privilege, may ask to leave it.
    const int fd = OpenRetried(path, kFlags | O_NOATIME);
    return fd >= 0 || errno != EPERM ? fd : OpenRetried(path, kFlags);
}

}  // namespace

ReadOnlyFile OpenReadOnly(const char* path) {
    ReadOnlyFile file;
    const int fd = OpenWithoutAccessTime(path);
    if (fd < 0) {
        file.error = errno;
        file.status = errno == ENOENT || errno == ENOTDIR ? ReadOnlyFile::kMissing
                                                          : ReadOnlyFile::kUnreadable;
        return file;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        file.error = errno;
        file.status = ReadOnlyFile::kUnreadable;
    } else if (!S_ISREG(info.st_mode)) {
        file.status = ReadOnlyFile::kNotRegular;
        file.error = S_ISDIR(info.st_mode) ? EISDIR : 0;
    } else {
        file.status = ReadOnlyFile::kOpen;
        file.handle = fd;
        file.size = static_cast<uint64_t>(info.st_size);
        file.lastWrite = TimespecToFileTime(info.st_mtim);
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        return file;
    }
    close(fd);
    return file;
}

int64_t ReadNext(ReadOnlyFile* file, void* data, uint32_t bytes) {
    auto* next = static_cast<char*>(data);
    uint32_t got = 0;
    while (got < bytes) {
        const ssize_t n = read(Descriptor(*file), next + got, bytes - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            file->error = errno;
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<uint32_t>(n);
    }
    return got;
}

void CloseReadOnly(ReadOnlyFile* file) {
    if (file->handle != -1) {
        close(Descriptor(*file));
        file->handle = -1;
    }
}
