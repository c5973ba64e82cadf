#include "output_name.h"

// Links are rare here and a new file takes its folder's access rules: the
// name is used as given, and a link at it is replaced like any file.
OutputName ResolveOutputName(const std::string& name) {
    OutputName resolved;
    resolved.path = name;
    return resolved;
}

std::string FolderOf(const std::string& path) {
    const size_t separator = path.find_last_of("/\\:");
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}
