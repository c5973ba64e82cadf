#include "driver_loader.h"

#include <cstring>

#include "current_directory.h"
#include "device_interface.h"
#include "registry.h"

namespace {

// One buffer serves each lookup: the key name, then the value read into it.
constexpr uint32_t kPathBufferSize = 256;
using PathBuffer = char[kPathBufferSize];

bool IsGiven(const char* text) {
    return text != nullptr && *text != '\0';
}

// Appends `text`; false, leaving the buffer as it was, when it would not fit.
bool Append(PathBuffer& buffer, const char* text) {
    const size_t used = strlen(buffer);
    const size_t length = strlen(text);
    if (used + length >= kPathBufferSize) {
        return false;
    }
    memcpy(buffer + used, text, length + 1);
    return true;
}

bool BuildKeyName(PathBuffer& buffer, const char* const (&parts)[4]) {
    constexpr char kRoot[] = "SOFTWARE";
    memcpy(buffer, kRoot, sizeof kRoot);
    for (const char* part : parts) {
        if (IsGiven(part) && !(Append(buffer, "\\") && Append(buffer, part))) {
            return false;
        }
    }
    return true;
}

// Reads the REG_SZ value "path" of the key into the buffer; a value stored
// without its terminator would leave no usable path, so it fails too.
bool ReadPathValue(PathBuffer& buffer) {
    RegistryKey key = nullptr;
    if (!OpenMachineKey(buffer, &key)) {
        return false;
    }
    uint32_t type = kRegNone;
    uint32_t size = kPathBufferSize;
    const int32_t status =
        QueryRegistryValue(key, "path", &type, reinterpret_cast<uint8_t*>(buffer), &size);
    CloseRegistryKey(key);
    return status == kRegistryOk && type == kRegSz && size <= kPathBufferSize &&
           memchr(buffer, '\0', size) != nullptr;
}

bool BuildCurrentDirectoryPath(PathBuffer& buffer, const char* driverName) {
    const uint32_t length = GetCurrentDirectoryPath(kPathBufferSize, buffer);
    if (length == 0 || length >= kPathBufferSize) {
        return false;
    }
    if (IsGiven(driverName) && !(Append(buffer, kPathSeparator) && Append(buffer, driverName))) {
        return false;
    }
    return Append(buffer, kLibrarySuffix);
}

}  // namespace

void DriverLoader::Release() {
    if (module != nullptr) {
        FreeDynamicLibrary(module);
        module = nullptr;
    }
    symbol = nullptr;
}

void* DriverLoader::Load(const char* libraryPath, const char* symbolName) {
    Release();
    if (libraryPath == nullptr || symbolName == nullptr) {
        return nullptr;
    }
    module = LoadDynamicLibrary(libraryPath);
    if (module == nullptr) {
        return nullptr;
    }
    symbol = FindLibrarySymbol(module, symbolName);
    return symbol;
}

void* DriverLoader::Locate(const char* company, const char* category, const char* version,
                           const char* driverName, const char* symbolName) {
    Release();
    PathBuffer buffer = {};
    if (company != nullptr && category != nullptr && version != nullptr) {
        const char* const parts[4] = {company, category, version, driverName};
        if (!BuildKeyName(buffer, parts) || !ReadPathValue(buffer)) {
            return nullptr;
        }
        return Load(buffer, symbolName);
    }
    if (!BuildCurrentDirectoryPath(buffer, driverName)) {
        return nullptr;
    }
    return Load(buffer, symbolName);
}

void* DriverLoader::CreateDevice(const char* driverName, const char* interfaceName, int parameter) {
    if (interfaceName == nullptr) {
        interfaceName = "IADCDevice";
    }
    auto* factory = static_cast<IDriverFactory*>(
        Locate("Tarvenic", "Drivers", "1.0", driverName, "StaticFactory"));
    if (factory == nullptr) {
        return nullptr;
    }
    return factory->CreateInterface(interfaceName, parameter);
}
