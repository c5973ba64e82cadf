#include "registry_file_place.h"

#include <unistd.h>

#include <cstdlib>

namespace {

// The folder of the running executable, "" where the system does not say.
std::string ExecutableFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) == sizeof path) {
        return "";
    }
    const std::string executable(path, static_cast<size_t>(length));
    return executable.substr(0, executable.rfind('/') + 1);
}

}  // namespace

RegistryFilePlaces InstalledRegistryFilePlaces() {
    RegistryFilePlaces places;
    places.variable = getenv("ZRL2VOLT_REGISTRY");
    places.executableFolder = ExecutableFolder();
    places.besideExecutable = ZRL2VOLT_REGISTRY_FROM_BIN;
    places.configured = ZRL2VOLT_SYSTEM_REGISTRY;
    return places;
}

std::vector<RegistryFile> RegistryFilesToTry(const RegistryFilePlaces& places) {
    if (places.variable != nullptr && *places.variable != '\0') {
        return {{places.variable, false}};
    }
    std::vector<RegistryFile> files;
    if (!places.executableFolder.empty() && !places.besideExecutable.empty()) {
        std::string beside = places.executableFolder;
        if (beside.back() != '/') {
            beside += '/';
        }
        files.push_back({beside + places.besideExecutable, true});
    }
    files.push_back({places.configured, true});
    return files;
}
