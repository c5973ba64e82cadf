#include "file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "unix_time.h"

namespace {

int Descriptor(OutputHandle file) {
    return static_cast<int>(file);
}

// The same device and file number: the same file, by whatever name.
bool SameFile(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A file or pipe that the run's console text goes into: the samples and the
// text would overwrite or follow each other. A device, the null device
// among them, takes both as it takes anything.
OpenRefusal StandardStreamOf(const struct stat& output) {
    if (!S_ISREG(output.st_mode) && !S_ISFIFO(output.st_mode) && !S_ISSOCK(output.st_mode)) {
        return OpenRefusal::kNone;
    }
    const std::pair<int, OpenRefusal> streams[] = {
        {STDOUT_FILENO, OpenRefusal::kStandardOutput},
        {STDERR_FILENO, OpenRefusal::kStandardError},
    };
    for (const auto& [fd, refusal] : streams) {
        struct stat stream {};
        if (fstat(fd, &stream) == 0 && SameFile(stream, output)) {
            return refusal;
        }
    }
    return OpenRefusal::kNone;
}

// The kind the path had when the open mode was chosen must be the kind that
// was opened: a pipe put in a file's place is not read from, and a file put
// in a pipe's place is not written blindly. Then it is checked again
// against the standard streams, as the file that was opened.
bool OpenedAsChosen(int fd, bool fifo, OpenRefusal* refusal) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return false;
    }
    if (S_ISFIFO(info.st_mode) != fifo) {
        errno = EAGAIN;  // it changed while it was opened: a later run may find it settled
        return false;
    }
    *refusal = StandardStreamOf(info);
    return *refusal == OpenRefusal::kNone;
}

}  // namespace

OutputHandle OpenOutputFile(const char* path, OpenRefusal* refusal) {
    // Checked before the open too: a pipe that is the run's own standard
    // output would have the open wait for a reader, when it has none.
    struct stat named {};
    const bool exists = stat(path, &named) == 0;
    *refusal = exists ? StandardStreamOf(named) : OpenRefusal::kNone;
    if (*refusal != OpenRefusal::kNone) {
        return kNoFile;
    }
    const bool fifo = exists && S_ISFIFO(named.st_mode);
    const int flags = fifo ? O_WRONLY : O_RDWR;
    int fd = -1;
    do {
        fd = open(path, flags | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *refusal = errno == ENOENT ? OpenRefusal::kAbsent : OpenRefusal::kNone;
        return kNoFile;
    }
    if (!OpenedAsChosen(fd, fifo, refusal)) {
        const int error = errno;
        close(fd);
        errno = error;
        return kNoFile;
    }
    return fd;
}

FileKind KindOf(OutputHandle file) {
    struct stat info {};
    if (fstat(Descriptor(file), &info) != 0) {
        return FileKind::kStream;
    }
    if (S_ISREG(info.st_mode)) {
        return FileKind::kRegular;
    }
    if (S_ISBLK(info.st_mode)) {
        return FileKind::kBlockDevice;
    }
    return isatty(Descriptor(file)) != 0 ? FileKind::kTerminal : FileKind::kStream;
}

bool IsFileAt(OutputHandle file, const char* path) {
    struct stat opened {};
    struct stat named {};
    if (path == nullptr || fstat(Descriptor(file), &opened) != 0 || stat(path, &named) != 0) {
        return false;
    }
    return SameFile(opened, named);
}

bool IsSameFile(const char* path, const char* other) {
    struct stat first {};
    struct stat second {};
    return path != nullptr && other != nullptr && stat(path, &first) == 0 &&
           stat(other, &second) == 0 && SameFile(first, second);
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

uint32_t WriteToFile(OutputHandle file, const void* data, uint32_t bytes) {
    const char* next = static_cast<const char*>(data);
    uint32_t written = 0;
    while (written < bytes) {
        errno = 0;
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

bool KeepFileTimes(OutputHandle file) {
    struct stat info {};
    if (fstat(Descriptor(file), &info) != 0) {
        return false;
    }
    const timespec times[2] = {info.st_atim, info.st_mtim};
    return futimens(Descriptor(file), times) == 0;
}

bool SetFileTimes(OutputHandle file, const FILETIME& time) {
    // A POSIX file keeps no creation time that could be set.
    const timespec times[2] = {FileTimeToTimespec(time), FileTimeToTimespec(time)};
    return futimens(Descriptor(file), times) == 0;
}

bool ReadLastWriteTime(OutputHandle file, uint64_t* time) {
    struct stat info {};
    if (fstat(Descriptor(file), &info) != 0) {
        return false;
    }
    *time = TimespecToFileTime(info.st_mtim);
    return true;
}

bool CloseFile(OutputHandle file) {
    return close(Descriptor(file)) == 0;
}

OutputHandle CreateNewFile(const std::string& path, bool* taken) {
    int fd = -1;
    do {
        fd =
            open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    *taken = fd < 0 && errno == EEXIST;
    return fd < 0 ? kNoFile : fd;
}

bool TakeModeOf(OutputHandle file, OutputHandle earlier) {
    struct stat info {};
    if (fstat(Descriptor(earlier), &info) != 0) {
        return false;
    }
    // The owner first: a change of owner may clear the mode's set-id bits.
    if (geteuid() == 0 && fchown(Descriptor(file), info.st_uid, info.st_gid) != 0) {
        return false;
    }
    return fchmod(Descriptor(file), info.st_mode & 0777) == 0;
}

bool MoveOver(const std::string& from, const std::string& to, OutputHandle* held) {
    // The earlier file stays held until its name is the new file's, so that
    // a second run finds it taken until then.
    const bool moved = rename(from.c_str(), to.c_str()) == 0;
    const int error = errno;
    if (*held != kNoFile) {
        close(Descriptor(*held));
        *held = kNoFile;
    }
    errno = error;
    return moved;
}

bool RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool WriteToFileAt(OutputHandle file, uint64_t offset, const void* data, uint32_t bytes) {
    const char* next = static_cast<const char*>(data);
    uint32_t written = 0;
    while (written < bytes) {
        const ssize_t n = pwrite(Descriptor(file), next + written, bytes - written,
                                 static_cast<off_t>(offset + written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<uint32_t>(n);
    }
    return true;
}

bool CutFileTo(OutputHandle file, uint64_t size) {
    return ftruncate(Descriptor(file), static_cast<off_t>(size)) == 0;
}
