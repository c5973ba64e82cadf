// HKEY_LOCAL_MACHINE is a registry export file here, read anew on each
// lookup so that a change takes effect at once.
#include <climits>
#include <cstdlib>

#include "registry.h"
#include "registry_files.h"

bool ReadMachinePath(const char* subkey, const char* name, std::string* path,
                     LookupFailures* failures) {
    // The running executable: "" where the system does not say.
    char executable[PATH_MAX];
    const char* known = realpath("/proc/self/exe", executable) != nullptr ? executable : "";
    const std::vector<RegistryFile> files = RegistryFilesToTry(
        getenv("ZRL2VOLT_REGISTRY"), known, ZRL2VOLT_REGISTRY_FROM_BIN, ZRL2VOLT_SYSTEM_REGISTRY);
    return ReadPathFromFiles(files, ProcessOwners(), subkey, name, path, failures);
}

std::string OwnRegistryHint(const std::string& what) {
    return "set ZRL2VOLT_REGISTRY to a registry file that names " + what;
}
