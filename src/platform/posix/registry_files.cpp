#include "registry_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "reg_file.h"
#include "system_error.h"

namespace {

// What a failure line says of a file that the walk found unusable.
std::string WalkReason(const PathWalk& walk) {
    return walk.result == PathWalk::kMissing     ? "no such file"
           : walk.result == PathWalk::kUntrusted ? "not trusted: " + walk.reason
                                                 : "cannot be read: " + walk.reason;
}

// Reads the value from the file that `fd` holds open, and closes it. Says
// why the value can name no library, or "" when it can.
std::string ReadValue(int fd, const char* subkey, const char* name, std::string* value) {
    FILE* file = fdopen(fd, "rb");
    const RegistryString found =
        file != nullptr ? LookUpRegistryString(file, subkey, name)
                        : RegistryString{RegistryAnswer::kNoKey, "", SystemErrorText(errno)};
    file != nullptr ? fclose(file) : close(fd);
    const bool tooLong =
        found.answer == RegistryAnswer::kFound && found.value.size() > kMaxRegistryPathLength;
    *value = found.value;
    return !found.error.empty()
               ? "cannot be read: " + found.error
               : RegistryAnswerText(tooLong ? RegistryAnswer::kTooLong : found.answer, subkey,
                                    name);
}

// The library that the value names, a relative path (a bare name too, so
// that the system's search path is never used) taken from the resolved
// folder of the file that holds it; named by a file of the default route,
// it must be trusted too.
bool LibraryPath(const std::string& value, const PathWalk& file, const TrustedOwners* owners,
                 std::string* path, LookupFailures* failures) {
    const std::string library =
        value[0] == '/' ? value : file.resolved.substr(0, file.resolved.rfind('/') + 1) + value;
    const PathWalk walk = owners != nullptr ? OpenTrustedPath(library, owners) : PathWalk();
    if (walk.fd >= 0) {
        close(walk.fd);
    }
    if (owners != nullptr && walk.result != PathWalk::kTrusted) {
        failures->push_back({library, WalkReason(walk)});
        return false;
    }
    *path = owners != nullptr ? walk.resolved : library;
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
        executableFolder += executableFolder.back() != '/' ? "/" : "";
        files.push_back({executableFolder + fromBin, true});
    }
    files.push_back({configured, true});
    return files;
}

bool ReadPathFromFiles(const std::vector<RegistryFile>& files, const TrustedOwners& owners,
                       const char* subkey, const char* name, std::string* path,
                       LookupFailures* failures) {
    for (const RegistryFile& place : files) {
        const TrustedOwners* trust = place.walked ? &owners : nullptr;
        const PathWalk walk = OpenTrustedPath(place.path, trust);
        if (walk.fd < 0) {
            failures->push_back({place.path, WalkReason(walk)});
            if (walk.result == PathWalk::kFailed) {
                return false;
            }
            continue;  // missing or not trusted: as if it were absent
        }
        std::string value;
        const std::string unusable = ReadValue(walk.fd, subkey, name, &value);
        if (!unusable.empty()) {
            failures->push_back({place.path, unusable});
            return false;
        }
        return LibraryPath(value, walk, trust, path, failures);
    }
    return false;
}
