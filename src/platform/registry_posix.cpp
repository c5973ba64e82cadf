#include "registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reg_file.h"

// HKEY_LOCAL_MACHINE is a registry export file here: the one named by
// ZRL2VOLT_REGISTRY, or else the system's.
struct RegistryKeyData {
    RegistryValues values;
};

namespace {

constexpr int32_t kInvalidHandle = 6;      // ERROR_INVALID_HANDLE
constexpr int32_t kInvalidParameter = 87;  // ERROR_INVALID_PARAMETER

const char* RegistryFilePath() {
    const char* path = getenv("ZRL2VOLT_REGISTRY");
    return path != nullptr && *path != '\0' ? path : ZRL2VOLT_SYSTEM_REGISTRY;
}

// The file's bytes; a file that cannot be read gives none, which is an
// empty registry.
std::string ReadRegistryFile(const char* path) {
    std::string bytes;
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        return bytes;
    }
    char chunk[65536];
    size_t count = 0;
    while ((count = fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, count);
    }
    const bool failed = ferror(file) != 0;
    fclose(file);
    return failed ? std::string() : bytes;
}

// With no buffer, only the size: the way a caller learns what to allocate.
int32_t CopyData(const RegistryValue& value, uint8_t* data, uint32_t* size) {
    const auto needed = static_cast<uint32_t>(value.data.size());
    const bool fits = needed <= *size;
    *size = needed;
    if (data == nullptr) {
        return kRegistryOk;
    }
    if (!fits) {
        return kRegistryMoreData;
    }
    std::copy(value.data.begin(), value.data.end(), data);
    return kRegistryOk;
}

}  // namespace

bool OpenMachineKey(const char* subkey, RegistryKey* key) {
    if (key == nullptr) {
        return false;
    }
    const RegistryFile file = ParseRegistryFile(ReadRegistryFile(RegistryFilePath()));
    RegistryValues values;
    if (!FindRegistryKey(file, subkey != nullptr ? subkey : "", &values)) {
        return false;
    }
    *key = new RegistryKeyData{std::move(values)};
    return true;
}

int32_t QueryRegistryValue(RegistryKey key, const char* name, uint32_t* type, uint8_t* data,
                           uint32_t* size) {
    if (key == nullptr) {
        return kInvalidHandle;
    }
    if (data != nullptr && size == nullptr) {
        return kInvalidParameter;
    }
    const RegistryValue* value = FindRegistryValue(key->values, name != nullptr ? name : "");
    if (value == nullptr) {
        return kRegistryNotFound;
    }
    if (type != nullptr) {
        *type = value->type;
    }
    return size != nullptr ? CopyData(*value, data, size) : kRegistryOk;
}

void CloseRegistryKey(RegistryKey key) {
    delete key;
}
