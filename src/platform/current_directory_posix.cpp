#include "current_directory.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

const char kPathSeparator[] = "/";

uint32_t GetCurrentDirectoryPath(uint32_t size, char* buffer) {
    if (size > 0 && getcwd(buffer, size) != nullptr) {
        return static_cast<uint32_t>(strlen(buffer));
    }
    if (errno != ERANGE && size > 0) {
        return 0;
    }
    // Too small: tell the size needed, as the Windows call does.
    char full[PATH_MAX];
    if (getcwd(full, sizeof full) == nullptr) {
        return 0;
    }
    return static_cast<uint32_t>(strlen(full) + 1);
}
