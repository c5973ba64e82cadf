#include "own_library.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "trusted_path.h"

std::string TrustedOwnLibrary(const std::string& fromExecutable, std::string* reason) {
    // The executable as the system ran it, links followed, so that a link to
    // the tool finds the library beside the tool and not beside the link.
    char executable[PATH_MAX];
    std::string path = fromExecutable;
    if (path[0] != '/') {
        if (realpath("/proc/self/exe", executable) == nullptr) {
            *reason = "/proc/self/exe: cannot tell the executable's folder";
            return "";
        }
        path.insert(0, std::string(executable, strrchr(executable, '/') + 1));
    }
    const PathWalk walk = OpenTrustedPath(path, ProcessOwners());
    if (walk.fd < 0) {
        *reason = path + ": " + walk.failure;
        return "";
    }
    close(walk.fd);
    return walk.resolved;
}
