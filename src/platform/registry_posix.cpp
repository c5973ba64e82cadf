// HKEY_LOCAL_MACHINE is a registry export file here, read anew on each
// lookup so that a change takes effect at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "reg_file.h"
#include "registry.h"
#include "registry_file_place.h"
#include "system_error.h"
#include "trusted_path.h"

namespace {

constexpr char kNoSuchFile[] = "no such file";

// A registry file open for reading, or why there is none.
struct OpenedFile {
    FILE* file = nullptr;
    std::string folder;    // of the file with every link followed, with its "/"
    bool skipped = false;  // missing or not trusted: the next place is tried
    std::string reason;
};

std::string CannotRead(const std::string& why) {
    return "cannot be read: " + why;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

std::string WalkReason(const PathWalk& walk) {
    switch (walk.result) {
        case PathWalk::kMissing:
            return kNoSuchFile;
        case PathWalk::kUntrusted:
            return "not trusted: " + walk.reason;
        default:
            return CannotRead(walk.reason);
    }
}

// Without O_NONBLOCK a FIFO would hold the lookup until some writer came.
int OpenForReading(const std::string& path, int flags, OpenedFile* opened) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd < 0) {
        const int error = LastSystemError();
        opened->skipped = error == ENOENT;
        opened->reason = opened->skipped ? kNoSuchFile : CannotRead(SystemErrorText(error));
    }
    return fd;
}

void Adopt(int fd, OpenedFile* opened) {
    opened->file = fdopen(fd, "rb");
    if (opened->file == nullptr) {
        opened->reason = CannotRead(SystemErrorText(LastSystemError()));
        close(fd);
    }
}

// The variable's file, the user's own choice, opened as named.
OpenedFile OpenNamed(const std::string& path) {
    OpenedFile opened;
    char resolved[PATH_MAX];
    const std::string file = realpath(path.c_str(), resolved) != nullptr ? resolved : path;
    opened.folder = FolderOf(file);
    const int fd = OpenForReading(file, 0, &opened);
    if (fd >= 0) {
        Adopt(fd, &opened);
    }
    return opened;
}

// A file of the default route: opened only when trusted, and only when
// what was opened is the regular file that the walk checked.
OpenedFile OpenTrusted(const std::string& path, const TrustedOwners& owners) {
    OpenedFile opened;
    const PathWalk walk = WalkTrustedPath(path, owners);
    if (walk.result != PathWalk::kTrusted) {
        opened.skipped = walk.result != PathWalk::kFailed;
        opened.reason = WalkReason(walk);
        return opened;
    }
    opened.folder = FolderOf(walk.resolved);
    const int fd = OpenForReading(walk.resolved, O_NOFOLLOW, &opened);
    struct stat status {};
    if (fd < 0) {
        return opened;
    }
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_dev != walk.status.st_dev ||
        status.st_ino != walk.status.st_ino) {
        opened.reason = CannotRead(S_ISREG(walk.status.st_mode) ? "changed while it was checked"
                                                                : "not a regular file");
        close(fd);
        return opened;
    }
    Adopt(fd, &opened);
    return opened;
}

// The library that the value names, a relative path taken from the file's
// folder; named by a file of the default route, it must be trusted too.
bool LibraryPath(const std::string& value, const OpenedFile& opened, bool walked,
                 const TrustedOwners& owners, std::string* path, LookupFailures* failures) {
    const std::string library = !value.empty() && value[0] == '/' ? value : opened.folder + value;
    if (!walked) {
        *path = library;
        return true;
    }
    const PathWalk walk = WalkTrustedPath(library, owners);
    if (walk.result != PathWalk::kTrusted) {
        failures->push_back({library, WalkReason(walk)});
        return false;
    }
    *path = walk.resolved;
    return true;
}

}  // namespace

bool ReadPathFromFiles(const std::vector<RegistryFile>& files, const TrustedOwners& owners,
                       const char* subkey, const char* name, std::string* path,
                       LookupFailures* failures) {
    for (const RegistryFile& place : files) {
        const OpenedFile opened = place.walked ? OpenTrusted(place.path, owners)
                                               : OpenNamed(place.path);
        if (opened.file == nullptr) {
            failures->push_back({place.path, opened.reason});
            if (opened.skipped) {
                continue;
            }
            return false;
        }
        const RegistryString found = LookUpRegistryString(opened.file, subkey, name);
        fclose(opened.file);
        RegistryAnswer answer = found.answer;
        if (answer == RegistryAnswer::kFound && found.value.size() > kMaxRegistryPathLength) {
            answer = RegistryAnswer::kTooLong;
        }
        if (!found.error.empty() || answer != RegistryAnswer::kFound) {
            failures->push_back({place.path, found.error.empty()
                                                 ? RegistryAnswerText(answer, subkey, name)
                                                 : CannotRead(found.error)});
            return false;
        }
        return LibraryPath(found.value, opened, place.walked, owners, path, failures);
    }
    return false;
}

bool ReadMachinePath(const char* subkey, const char* name, std::string* path,
                     LookupFailures* failures) {
    return ReadPathFromFiles(RegistryFilesToTry(InstalledRegistryFilePlaces()), ProcessOwners(),
                             subkey, name, path, failures);
}
