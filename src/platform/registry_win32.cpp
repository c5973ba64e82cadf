#include "registry.h"

#include <windows.h>

namespace {

HKEY ToHkey(RegistryKey key) {
    return reinterpret_cast<HKEY>(key);
}

}  // namespace

bool OpenMachineKey(const char* subkey, RegistryKey* key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return false;
    }
    *key = reinterpret_cast<RegistryKey>(opened);
    return true;
}

int32_t QueryRegistryValue(RegistryKey key, const char* name, uint32_t* type, uint8_t* data,
                           uint32_t* size) {
    DWORD valueType = REG_NONE;
    DWORD valueSize = *size;
    const LONG status = RegQueryValueExA(ToHkey(key), name, nullptr, &valueType, data, &valueSize);
    *type = valueType;
    *size = valueSize;
    return status;
}

void CloseRegistryKey(RegistryKey key) {
    RegCloseKey(ToHkey(key));
}
