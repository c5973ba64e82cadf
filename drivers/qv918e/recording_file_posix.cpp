#include <fcntl.h>
#include <sys/stat.h>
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

void CloseRecordingFile(RecordingFile file) {
    close(static_cast<int>(file));
}
