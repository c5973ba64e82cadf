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

// The variable's file, the user's own choice, is opened as named; one of
// the default route only when trusted, and only when what was opened is
// the regular file that the walk checked. Without O_NONBLOCK a FIFO would
// hold the lookup until some writer came.
OpenedFile OpenRegistryFile(const RegistryFile& place, const TrustedOwners& owners) {
    OpenedFile opened;
    char resolved[PATH_MAX];
    std::string path = realpath(place.path.c_str(), resolved) != nullptr ? resolved : place.path;
    PathWalk walk;
    if (place.walked) {
        walk = WalkTrustedPath(place.path, owners);
        opened.skipped = walk.result != PathWalk::kFailed;
        opened.reason = WalkReason(walk);
        if (walk.result != PathWalk::kTrusted) {
            return opened;
        }
        path = walk.resolved;
    }
    opened.folder = FolderOf(path);
    const int fd =
        open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (place.walked ? O_NOFOLLOW : 0));
    struct stat status {};
    opened.skipped = fd < 0 && LastSystemError() == ENOENT;
    opened.reason = opened.skipped ? kNoSuchFile : CannotRead(SystemErrorText(LastSystemError()));
    if (fd < 0) {
        return opened;
    }
    if (place.walked &&
        (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
         status.st_dev != walk.status.st_dev || status.st_ino != walk.status.st_ino)) {
        opened.reason = CannotRead(S_ISREG(walk.status.st_mode) ? "changed while it was checked"
                                                                : "not a regular file");
    } else {
        opened.file = fdopen(fd, "rb");
        opened.reason = CannotRead(SystemErrorText(LastSystemError()));
    }
    if (opened.file == nullptr) {
        close(fd);
    }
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
        const OpenedFile opened = OpenRegistryFile(place, owners);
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
