// Where the registry export files that stand in for HKEY_LOCAL_MACHINE lie,
// and the lookup of one path through them.
#ifndef ZRL2VOLT_PLATFORM_POSIX_REGISTRY_FILES_H_
#define ZRL2VOLT_PLATFORM_POSIX_REGISTRY_FILES_H_

#include <string>
#include <vector>

#include "registry.h"
#include "trusted_path.h"

struct RegistryFile {
    std::string path;
    bool walked = false;  // found on the default route: it and its library must be trusted
};

// The files to try in turn: the one `variable` names alone, when set and
// not empty, as the user's own choice; else `fromBin` from the folder of
// `executable`, the running program's path (either "" for none), then
// `configured`.
std::vector<RegistryFile> RegistryFilesToTry(const char* variable, const std::string& executable,
                                             const std::string& fromBin,
                                             const std::string& configured);

// ReadMachinePath over `files`: a file that is missing, or not trusted, is
// passed over for the next; the first other one gives the answer. The path
// given is absolute.
bool ReadPathFromFiles(const std::vector<RegistryFile>& files, const TrustedOwners& owners,
                       const char* subkey, const char* name, std::string* path,
                       LookupFailures* failures);

#endif  // ZRL2VOLT_PLATFORM_POSIX_REGISTRY_FILES_H_
