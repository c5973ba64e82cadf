// Where the registry export file that stands in for HKEY_LOCAL_MACHINE lies.
#ifndef ZRL2VOLT_PLATFORM_REGISTRY_FILE_PLACE_H_
#define ZRL2VOLT_PLATFORM_REGISTRY_FILE_PLACE_H_

#include <string>

struct RegistryFilePlaces {
    const char* variable = nullptr;  // ZRL2VOLT_REGISTRY; null when unset
    std::string executableFolder;    // "" when unknown
    std::string besideExecutable;    // the installed file from there; "" for none
    std::string configured;          // the file under the configured prefix
};

// The places of this process and of the build it comes from.
RegistryFilePlaces InstalledRegistryFilePlaces();

// The file that the variable names, when set and not empty, whether it exists
// or not; else the first that exists of the file beside the executable and
// the configured one, or the configured one when neither does.
std::string ChooseRegistryFile(const RegistryFilePlaces& places);

#endif  // ZRL2VOLT_PLATFORM_REGISTRY_FILE_PLACE_H_
