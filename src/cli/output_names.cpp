#include "output_names.h"

#include "current_directory.h"

namespace {

// Every separator the platform's paths take: both slashes on Windows.
bool IsSeparator(char c) {
    return c == '/' || c == kPathSeparator[0];
}

}  // namespace

std::string NameAfterRecording(const std::string& recordingPath, const std::string& extension) {
    size_t nameStart = recordingPath.size();
    while (nameStart > 0 && !IsSeparator(recordingPath[nameStart - 1])) {
        --nameStart;
    }
    std::string name = recordingPath.substr(nameStart);
    // A leading dot begins a hidden name, not an extension.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name + extension;
}

std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || IsSeparator(folder.back())) {
        return folder + name;
    }
    return folder + kPathSeparator + name;
}
