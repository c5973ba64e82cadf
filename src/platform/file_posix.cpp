#include "file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_time.h"

namespace {

int Descriptor(OutputHandle file) {
    return static_cast<int>(file);
}

// FILETIME to the Unix clock; times before 1970 come out negative, with the
// nanoseconds still counted forward from the second.
timespec ToTimespec(const FILETIME& time) {
    const int64_t ticks = static_cast<int64_t>(FileTimeToU64(time) - kUnixEpochFileTime);
    constexpr int64_t kTicksPerSecond = 10000000;
    int64_t seconds = ticks / kTicksPerSecond;
    int64_t rest = ticks % kTicksPerSecond;
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    timespec result{};
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>(rest * 100);
    return result;
}

}  // namespace

OutputHandle CreateWriteOnlyFile(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd < 0 ? kNoFile : fd;
}

uint32_t WriteToFile(OutputHandle file, const void* data, uint32_t bytes) {
    const char* next = static_cast<const char*>(data);
    uint32_t written = 0;
    while (written < bytes) {
        const ssize_t n = write(Descriptor(file), next + written, bytes - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<uint32_t>(n);
    }
    return written;
}

void SetFileTimes(OutputHandle file, const FILETIME& time) {
    // A POSIX file keeps no creation time that could be set.
    const timespec times[2] = {ToTimespec(time), ToTimespec(time)};
    futimens(Descriptor(file), times);
}

void CloseFile(OutputHandle file) {
    close(Descriptor(file));
}

bool IsSameFile(const char* path, const char* other) {
    struct stat first {};
    struct stat second {};
    if (stat(path, &first) != 0 || stat(other, &second) != 0) {
        return false;
    }
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
