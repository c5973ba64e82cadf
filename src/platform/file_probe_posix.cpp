#include "file_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_time.h"

namespace {

int OpenForProbe(const char* path) {
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Reading would move the access time, which the tool set on its output.
    const int fd = open(path, kFlags | O_NOATIME);
    return fd >= 0 || errno != EPERM ? fd : open(path, kFlags);
}

uint64_t ToFileTime(const timespec& time) {
    const int64_t ticks = static_cast<int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100;
    const auto unixEpoch = static_cast<int64_t>(kUnixEpochFileTime);
    return ticks < -unixEpoch ? ~uint64_t{0} : static_cast<uint64_t>(ticks + unixEpoch);
}

bool ReadStart(int fd, uint32_t bytes, std::string* start) {
    start->assign(bytes, '\0');
    size_t got = 0;
    while (got < bytes) {
        const ssize_t n = pread(fd, &(*start)[got], bytes - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    start->resize(got);
    return true;
}

}  // namespace

FileProbe ProbeFile(const char* path, uint32_t startBytes) {
    FileProbe probe;
    const int fd = OpenForProbe(path);
    if (fd < 0) {
        probe.status =
            errno == ENOENT || errno == ENOTDIR ? FileProbe::kMissing : FileProbe::kUnreadable;
        return probe;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        probe.status = FileProbe::kUnreadable;
    } else if (!S_ISREG(info.st_mode)) {
        probe.status = FileProbe::kNotRegular;
    } else {
        probe.size = static_cast<uint64_t>(info.st_size);
        probe.lastWrite = ToFileTime(info.st_mtim);
        probe.status =
            ReadStart(fd, startBytes, &probe.start) ? FileProbe::kRead : FileProbe::kUnreadable;
    }
    close(fd);
    return probe;
}
