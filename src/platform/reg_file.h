// The HKEY_LOCAL_MACHINE part of a registry export file (the text regedit
// and `reg export` write), parsed into memory. Pure: bytes in, keys out, so
// that any input can be fed to it.
#ifndef ZRL2VOLT_PLATFORM_REG_FILE_H_
#define ZRL2VOLT_PLATFORM_REG_FILE_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// A value as the ANSI query returns it: REG_SZ text with its terminating
// zero, UTF-16 strings of a version 5.00 file as UTF-8.
struct RegistryValue {
    uint32_t type = 0;
    std::string data;
};

// Values by name in ASCII lower case; "" is the default value.
using RegistryValues = std::map<std::string, RegistryValue>;

// Keys by path below HKEY_LOCAL_MACHINE in ASCII lower case ("" is the hive
// itself). Only keys named in the file are held; their ancestors exist too.
struct RegistryFile {
    std::map<std::string, RegistryValues> keys;
};

// Never fails: what is not a registry file is an empty registry, and a line
// that cannot be read is skipped.
RegistryFile ParseRegistryFile(std::string_view bytes);

// The key `path` (as RegOpenKeyExA takes it, "" for the hive) and its values;
// false when the key does not exist. A key implied by a descendant has none.
bool FindRegistryKey(const RegistryFile& file, std::string_view path, RegistryValues* values);

// The value `name` of a key, matched as the registry matches names; null
// when there is none.
const RegistryValue* FindRegistryValue(const RegistryValues& values, std::string_view name);

#endif  // ZRL2VOLT_PLATFORM_REG_FILE_H_
