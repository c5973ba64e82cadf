/*
 * Answers an exact name match with its member device's IZRL base pointer.
 */
#include "device_factory.h"

#include <cstring>

void* Qv918eFactory::CreateInterface(const char* name, int /*parameter*/) {
    if (name == nullptr || std::strcmp(name, kDeviceInterfaceName) != 0) {
        return nullptr;
    }
    return static_cast<IZRL*>(&device_);
}
