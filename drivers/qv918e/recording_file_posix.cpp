#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "recording_file.h"

namespace {

#ifdef O_NOATIME
constexpr int kKeepAccessTime = O_NOATIME;
#else
constexpr int kKeepAccessTime = 0;
#endif

// Reading a recording leaves its access time as it was, where the system
// lets this process (the file's owner, or one allowed to act for it) say so.
int OpenForReading(const char* path) {
    // Non-blocking, so that opening a FIFO cannot wait for a writer.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    const int fd = open(path, kFlags | kKeepAccessTime);
    if (fd < 0 && errno == EPERM && kKeepAccessTime != 0) {
        return open(path, kFlags);
    }
    return fd;
}

// One positioned read of what the system holds in memory: -1 with EAGAIN
// when it would wait for the disk; -1 with ENOSYS where it cannot tell.
ssize_t ReadIfCached(int fd, void* data, size_t bytes, uint64_t offset) {
#ifdef RWF_NOWAIT
    iovec into{data, bytes};
    return preadv2(fd, &into, 1, static_cast<off_t>(offset), RWF_NOWAIT);
#else
    (void)fd, (void)data, (void)bytes, (void)offset;
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace

RecordingFile OpenRecordingFile(const char* path) {
    const int fd = OpenForReading(path);
    if (fd < 0) {
        return kNoRecordingFile;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return kNoRecordingFile;
    }
    // Read from start to end, mostly: a hint about this file alone, so that
    // the system reads a cold recording further ahead.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

bool GetRecordingFileSize(RecordingFile file, uint64_t* size) {
    struct stat info {};
    if (fstat(static_cast<int>(file), &info) != 0 || info.st_size < 0) {
        return false;
    }
    *size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool ReadRecordingFile(RecordingFile file, uint64_t offset, void* data, size_t bytes, size_t* got) {
    auto* next = static_cast<char*>(data);
    *got = 0;
    while (*got < bytes) {
        const ssize_t read = pread(static_cast<int>(file), next + *got, bytes - *got,
                                   static_cast<off_t>(offset + *got));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            return false;
        }
        if (read == 0) {
            break;  // the end of the file
        }
        *got += static_cast<size_t>(read);
    }
    return true;
}

bool ReadCachedRecordingFile(RecordingFile file, uint64_t offset, void* data, size_t bytes,
                             size_t* got, bool* cached) {
    const int fd = static_cast<int>(file);
    ssize_t read = -1;
    do {
        read = ReadIfCached(fd, data, bytes, offset);
    } while (read < 0 && errno == EINTR);
    *got = 0;
    *cached = read >= 0 && static_cast<size_t>(read) == bytes;
    if (*cached) {
        *got = bytes;
        return true;
    }
    // Waiting for the disk, or cut short where the cache or the file ends:
    // the caller's plain read tells which.
    if (read >= 0 || errno == EAGAIN) {
        return true;
    }
    // Not a read this system makes (EOPNOTSUPP, EINVAL, ENOSYS), or a failure
    // that the plain read meets again.
    *cached = true;
    return ReadRecordingFile(file, offset, data, bytes, got);
}

void HintRecordingRead(RecordingFile file, uint64_t offset, size_t bytes) {
    posix_fadvise(static_cast<int>(file), static_cast<off_t>(offset), static_cast<off_t>(bytes),
                  POSIX_FADV_WILLNEED);
}

void ForgetRecordingRead(RecordingFile file, uint64_t offset, size_t bytes) {
    // The system lets go of whole pages inside the range alone.
    const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    const uint64_t first = offset / page * page;
    const uint64_t end = (offset + bytes + page - 1) / page * page;
    posix_fadvise(static_cast<int>(file), static_cast<off_t>(first),
                  static_cast<off_t>(end - first), POSIX_FADV_DONTNEED);
}

void CloseRecordingFile(RecordingFile file) {
    close(static_cast<int>(file));
}
