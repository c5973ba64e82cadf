#include "registry_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "reg_file.h"
#include "system_error.h"

namespace {

// Reads the value from the file that `fd` holds open, and closes it. Says
// why the value can name no library, or "" when it can.
std::string ReadValue(int fd, const char* subkey, const char* name, std::string* value) {
    FILE* file = fdopen(fd, "rb");
    std::string why = file != nullptr ? LookUpRegistryString(file, subkey, name, value)
                                      : "cannot be read: " + SystemErrorText(errno);
    file != nullptr ? fclose(file) : close(fd);
    return why;
}

// The library that the value names, a relative path (a bare name too, so
// that the system's search path is never used) taken from the resolved
// folder of the file that holds it; named by a file of the default route,
// it must be trusted too.
bool LibraryPath(const std::string& value, const PathWalk& file, const TrustedOwners* owners,
                 std::string* path, LookupFailures* failures) {
    const std::string library =
        value[0] == '/' ? value : file.resolved.substr(0, file.resolved.rfind('/') + 1) + value;
    const PathWalk walk =
        owners != nullptr ? OpenTrustedPath(library, *owners) : PathWalk{-1, library, ""};
    if (walk.fd >= 0) {
        close(walk.fd);
    }
    if (!walk.failure.empty()) {
        failures->push_back({library, walk.failure});
        return false;
    }
    *path = walk.resolved;
    return true;
}

}  // namespace

std::vector<RegistryFile> RegistryFilesToTry(const char* variable, const std::string& executable,
                                             const std::string& fromBin,
                                             const std::string& configured) {
    if (variable != nullptr && *variable != '\0') {
        return {{variable, false}};
    }
    std::vector<RegistryFile> files;
    if (!executable.empty() && !fromBin.empty()) {
        files.push_back({executable.substr(0, executable.rfind('/') + 1) + fromBin, true});
    }
    files.push_back({configured, true});
    return files;
}

bool ReadPathFromFiles(const std::vector<RegistryFile>& files, const TrustedOwners& owners,
                       const char* subkey, const char* name, std::string* path,
                       LookupFailures* failures) {
    for (const RegistryFile& place : files) {
        const PathWalk walk =
            place.walked ? OpenTrustedPath(place.path, owners) : OpenResolved(place.path, 0);
        std::string value;
        const std::string failure =
            walk.fd >= 0 ? ReadValue(walk.fd, subkey, name, &value) : walk.failure;
        if (failure.empty()) {
            return LibraryPath(value, walk, place.walked ? &owners : nullptr, path, failures);
        }
        failures->push_back({place.path, failure});
        // A file opened gives the answer, whatever it holds, and so does one
        // that cannot be read; one missing or not trusted is passed over.
        if (walk.fd >= 0 || failure.rfind("cannot be read: ", 0) == 0) {
            return false;
        }
    }
    return false;
}
