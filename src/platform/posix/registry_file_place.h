// Where the registry export file that stands in for HKEY_LOCAL_MACHINE lies,
// and the lookup of one path through those places.
#ifndef ZRL2VOLT_PLATFORM_REGISTRY_FILE_PLACE_H_
#define ZRL2VOLT_PLATFORM_REGISTRY_FILE_PLACE_H_

#include <string>
#include <vector>

#include "registry.h"
#include "trusted_path.h"

struct RegistryFilePlaces {
    const char* variable = nullptr;  // ZRL2VOLT_REGISTRY; null when unset
    std::string executableFolder;    // "" when unknown
    std::string besideExecutable;    // the installed file from there; "" for none
    std::string configured;          // the file under the configured prefix
};

// The places of this process and of the build it comes from.
RegistryFilePlaces InstalledRegistryFilePlaces();

struct RegistryFile {
    std::string path;
    bool walked = false;  // found on the default route: it and its library must be trusted
};

// The files to try in turn: the variable's alone, when set and not empty,
// as the user's own choice; else the one beside the executable, then the
// configured one.
std::vector<RegistryFile> RegistryFilesToTry(const RegistryFilePlaces& places);

// ReadMachinePath over `files`: a file that is missing, or not trusted, is
// passed over for the next; the first other one gives the answer.
bool ReadPathFromFiles(const std::vector<RegistryFile>& files, const TrustedOwners& owners,
                       const char* subkey, const char* name, std::string* path,
                       LookupFailures* failures);

#endif  // ZRL2VOLT_PLATFORM_REGISTRY_FILE_PLACE_H_
