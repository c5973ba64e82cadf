/*
 * Opens the file first and judges the open descriptor, so that kind, size, time and start all
 * belong to the same file.
 */
#include "file_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file.h"
#include "unix_time.h"

namespace {

int OpenForProbe(const char* path) {
    // O_NONBLOCK lets the open of a pipe with no writer return at once.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Reading would move the access time, which the tool set on its output.
    const int fd = open(path, kFlags | O_NOATIME);
    // Linux refuses O_NOATIME with EPERM to a caller who is neither the file's owner nor
    // privileged; the second open accepts a moved access time.
    return fd >= 0 || errno != EPERM ? fd : open(path, kFlags);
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
        probe.lastWrite = TimespecToFileTime(info.st_mtim);
        probe.status =
            ReadFileStart(fd, startBytes, &probe.start) ? FileProbe::kRead : FileProbe::kUnreadable;
    }
    close(fd);
    return probe;
}
