#include "registry.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "reg_file.h"
#include "registry_file_place.h"

// HKEY_LOCAL_MACHINE is a registry export file here, read anew on each open
// so that a change takes effect at once.
struct RegistryKeyData {
    RegistryValues values;
};

namespace {

constexpr int32_t kInvalidHandle = 6;      // ERROR_INVALID_HANDLE
constexpr int32_t kInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
constexpr size_t kChunkBytes = size_t{64} << 10;

// The key's values, the file read a piece at a time and no further than the
// search needs; false when the key is missing or the file cannot be read.
bool ReadMachineKey(const std::string& path, const char* subkey, RegistryValues* values) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    RegistrySearch search;
    StartRegistrySearch(search, subkey);
    char chunk[kChunkBytes];
    bool reading = true;
    size_t count = 0;
    while (reading && (count = fread(chunk, 1, sizeof chunk, file)) > 0) {
        reading = FeedRegistrySearch(search, {chunk, count});
    }
    const bool failed = ferror(file) != 0;
    fclose(file);
    return !failed && FinishRegistrySearch(search, values);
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
    RegistryValues values;
    const std::string path = ChooseRegistryFile(InstalledRegistryFilePlaces());
    if (!ReadMachineKey(path, subkey != nullptr ? subkey : "", &values)) {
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
