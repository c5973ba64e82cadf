// Read access to HKEY_LOCAL_MACHINE, with the results RegOpenKeyExA and
// RegQueryValueExA give.
#ifndef ZRL2VOLT_PLATFORM_REGISTRY_H_
#define ZRL2VOLT_PLATFORM_REGISTRY_H_

#include <cstdint>

// Value types, numbered as the registry numbers them.
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

// Query results, numbered as the Windows error codes.
constexpr int32_t kRegistryOk = 0;
constexpr int32_t kRegistryNotFound = 2;    // ERROR_FILE_NOT_FOUND
constexpr int32_t kRegistryMoreData = 234;  // ERROR_MORE_DATA

struct RegistryKeyData;
using RegistryKey = RegistryKeyData*;

// Opens `subkey` of HKEY_LOCAL_MACHINE for reading; false when it is missing.
bool OpenMachineKey(const char* subkey, RegistryKey* key);

// Copies the value `name` ("" or null: the default value) into `data`, which
// holds `*size` bytes; `*size` becomes the value's length in bytes. Data that
// does not fit gives kRegistryMoreData, with the contents of `data` undefined.
int32_t QueryRegistryValue(RegistryKey key, const char* name, uint32_t* type, uint8_t* data,
                           uint32_t* size);

void CloseRegistryKey(RegistryKey key);

#endif  // ZRL2VOLT_PLATFORM_REGISTRY_H_
