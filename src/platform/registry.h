// The one thing read from HKEY_LOCAL_MACHINE: a string value that names a
// library to load, and, when there is none to use, why.
#ifndef ZRL2VOLT_PLATFORM_REGISTRY_H_
#define ZRL2VOLT_PLATFORM_REGISTRY_H_

#include <cstddef>
#include <string>
#include <vector>

// Why a place looked at gave nothing, said as "NAME: REASON".
struct LookupFailure {
    std::string name;
    std::string reason;
};
using LookupFailures = std::vector<LookupFailure>;

// The longest value read, in characters: a buffer of 256 with its terminator.
constexpr size_t kMaxRegistryPathLength = 255;

// What a lookup of one string value found.
enum class RegistryAnswer { kFound, kNoKey, kNoValue, kNotString, kTooLong };

// The reason a lookup gives for `answer` ("no value \"path\""); "" for kFound.
std::string RegistryAnswerText(RegistryAnswer answer, const char* subkey, const char* name);

// Reads the REG_SZ value `name` of HKEY_LOCAL_MACHINE\`subkey` into `path`.
// False, with a line in `failures` for each place looked at, when there is
// no value that can be used. Where a registry export file stands in for the
// registry, a relative path is taken from the file's folder.
bool ReadMachinePath(const char* subkey, const char* name, std::string* path,
                     LookupFailures* failures);

// A line for after the failures of a lookup, where the user may name a
// registry file of their own: how to make it find `what`; "" where the
// system has its one registry.
std::string OwnRegistryHint(const std::string& what);

#endif  // ZRL2VOLT_PLATFORM_REGISTRY_H_
