#include "registry.h"

// Placeholder until the registry file reader lands: an empty registry.
bool OpenMachineKey(const char*, RegistryKey*) {
    return false;
}

int32_t QueryRegistryValue(RegistryKey, const char*, uint32_t*, uint8_t*, uint32_t*) {
    return kRegistryNotFound;
}

void CloseRegistryKey(RegistryKey) {}
