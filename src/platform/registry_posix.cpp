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
#include "registry_files.h"
#include "system_error.h"
#include "trusted_path.h"

namespace {

constexpr char kCannotRead[] = "cannot be read: ";

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

// What a failure line says of a file that a walk or an open found unusable.
std::string WalkReason(const PathWalk& walk) {
    switch (walk.result) {
        case PathWalk::kMissing:
            return "no such file";
        case PathWalk::kUntrusted:
            return "not trusted: " + walk.reason;
        default:
            return kCannotRead + walk.reason;
    }
}

// Opens the file of `place`, with `walk` saying where it lies, its links
// followed, or why it cannot be used. The variable's file, the user's own
// choice, is opened as named; one of the default route only when trusted,
// and only when what was opened is the regular file that the walk checked.
// Without O_NONBLOCK a FIFO would hold the lookup until some writer came.
FILE* OpenRegistryFile(const RegistryFile& place, const TrustedOwners& owners, PathWalk* walk) {
    if (place.walked) {
        *walk = WalkTrustedPath(place.path, owners);
        if (walk->result != PathWalk::kTrusted) {
            return nullptr;
        }
    } else {
        char resolved[PATH_MAX];
        walk->resolved = realpath(place.path.c_str(), resolved) != nullptr ? resolved : place.path;
    }
    const int fd = open(walk->resolved.c_str(),
                        O_RDONLY | O_NONBLOCK | O_CLOEXEC | (place.walked ? O_NOFOLLOW : 0));
    const int error = LastSystemError();
    struct stat status {};
    FILE* file = nullptr;
    if (fd < 0) {
        walk->result = error == ENOENT ? PathWalk::kMissing : PathWalk::kFailed;
        walk->reason = SystemErrorText(error);
    } else if (place.walked &&
               (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
                status.st_dev != walk->status.st_dev || status.st_ino != walk->status.st_ino)) {
        walk->result = PathWalk::kFailed;
        walk->reason =
            S_ISREG(walk->status.st_mode) ? "changed while it was checked" : "not a regular file";
    } else if ((file = fdopen(fd, "rb")) == nullptr) {
        walk->result = PathWalk::kFailed;
        walk->reason = SystemErrorText(LastSystemError());
    }
    if (file == nullptr && fd >= 0) {
        close(fd);
    }
    return file;
}

// Why what the lookup found can name no library; "" when it can.
std::string Unusable(const RegistryString& found, const char* subkey, const char* name) {
    if (!found.error.empty()) {
        return kCannotRead + found.error;
    }
    const bool tooLong =
        found.answer == RegistryAnswer::kFound && found.value.size() > kMaxRegistryPathLength;
    return RegistryAnswerText(tooLong ? RegistryAnswer::kTooLong : found.answer, subkey, name);
}

// The library that the value names, a relative path taken from `folder`;
// named by a file of the default route, it must be trusted too.
bool LibraryPath(const std::string& value, const std::string& folder, bool walked,
                 const TrustedOwners& owners, std::string* path, LookupFailures* failures) {
    std::string library = !value.empty() && value[0] == '/' ? value : folder + value;
    if (walked) {
        const PathWalk walk = WalkTrustedPath(library, owners);
        if (walk.result != PathWalk::kTrusted) {
            failures->push_back({library, WalkReason(walk)});
            return false;
        }
        library = walk.resolved;
    }
    *path = library;
    return true;
}

}  // namespace

std::vector<RegistryFile> RegistryFilesToTry(const char* variable, std::string executableFolder,
                                             const std::string& fromBin,
                                             const std::string& configured) {
    if (variable != nullptr && *variable != '\0') {
        return {{variable, false}};
    }
    std::vector<RegistryFile> files;
    if (!executableFolder.empty() && !fromBin.empty()) {
        if (executableFolder.back() != '/') {
            executableFolder += '/';
        }
        files.push_back({executableFolder + fromBin, true});
    }
    files.push_back({configured, true});
    return files;
}

bool ReadPathFromFiles(const std::vector<RegistryFile>& files, const TrustedOwners& owners,
                       const char* subkey, const char* name, std::string* path,
                       LookupFailures* failures) {
    for (const RegistryFile& place : files) {
        PathWalk walk;
        FILE* file = OpenRegistryFile(place, owners, &walk);
        if (file == nullptr) {
            failures->push_back({place.path, WalkReason(walk)});
            if (walk.result == PathWalk::kFailed) {
                return false;
            }
            continue;  // missing or not trusted: as if it were absent
        }
        const RegistryString found = LookUpRegistryString(file, subkey, name);
        fclose(file);
        const std::string unusable = Unusable(found, subkey, name);
        if (!unusable.empty()) {
            failures->push_back({place.path, unusable});
            return false;
        }
        return LibraryPath(found.value, FolderOf(walk.resolved), place.walked, owners, path,
                           failures);
    }
    return false;
}

bool ReadMachinePath(const char* subkey, const char* name, std::string* path,
                     LookupFailures* failures) {
    // The running executable's folder: "" where the system does not say.
    const std::vector<RegistryFile> files =
        RegistryFilesToTry(getenv("ZRL2VOLT_REGISTRY"), FolderOf(ReadLink("/proc/self/exe")),
                           ZRL2VOLT_REGISTRY_FROM_BIN, ZRL2VOLT_SYSTEM_REGISTRY);
    return ReadPathFromFiles(files, ProcessOwners(), subkey, name, path, failures);
}
