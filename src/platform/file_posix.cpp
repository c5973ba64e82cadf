#include "file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "unix_time.h"

namespace {

int Descriptor(OutputHandle file) {
    return static_cast<int>(file);
}

bool IsFifoPath(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISFIFO(info.st_mode);
}

// The kind the path had when the open mode was chosen must be the kind that
// was opened: a pipe put in a file's place is not read from, and a file put
// in a pipe's place is not written blindly.
bool OpenedAsChosen(int fd, bool fifo) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode) == fifo;
}

}  // namespace

OutputHandle OpenOutputFile(const char* path, bool* inUse) {
    *inUse = false;
    const bool fifo = IsFifoPath(path);
    const int flags = fifo ? O_WRONLY : O_RDWR | O_CREAT;
    int fd = -1;
    do {
        fd = open(path, flags | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return kNoFile;
    }
    if (!OpenedAsChosen(fd, fifo)) {
        close(fd);
        return kNoFile;
    }
    return fd;
}

bool IsRegularFile(OutputHandle file) {
    struct stat info {};
    return fstat(Descriptor(file), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFileAt(OutputHandle file, const char* path) {
    struct stat opened {};
    struct stat named {};
    if (path == nullptr || fstat(Descriptor(file), &opened) != 0 || stat(path, &named) != 0) {
        return false;
    }
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool LockForThisRun(OutputHandle file) {
    // On the open file itself, not the process: released with its close.
    return flock(Descriptor(file), LOCK_EX | LOCK_NB) == 0;
}

int64_t ReadFileStart(OutputHandle file, void* data, uint32_t bytes) {
    auto* next = static_cast<char*>(data);
    uint32_t got = 0;
    while (got < bytes) {
        const ssize_t n = pread(Descriptor(file), next + got, bytes - got, got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<uint32_t>(n);
    }
    return got;
}

bool TruncateFile(OutputHandle file) {
    return ftruncate(Descriptor(file), 0) == 0 && lseek(Descriptor(file), 0, SEEK_SET) == 0;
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
    const timespec times[2] = {FileTimeToTimespec(time), FileTimeToTimespec(time)};
    futimens(Descriptor(file), times);
}

bool CloseFile(OutputHandle file) {
    return close(Descriptor(file)) == 0;
}
