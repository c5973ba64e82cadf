/*
 * Finds a driver library through the registry or in the current directory, loads it and asks the
 * factory it exports for a device. CreateDevice goes through Locate, which builds a key name or a
 * path in a fixed buffer, and LoadAndFind, which replaces the library held so far. A null return
 * ends the chain, with the reasons gathered in `failures`. Since a new lookup releases the old
 * library first, devices and symbols from it must be out of use by then.
 */
#include "driver_loader.h"

#include <cstring>
#include <string>

#include "current_directory.h"
#include "device_interface.h"
#include "driver_key.h"
#include "registry.h"

namespace {

// One buffer serves each lookup: the key name, or the current directory's
// path; the registry reads its value into one of the same size.
constexpr uint32_t kPathBufferSize = kMaxRegistryPathLength + 1;
using PathBuffer = char[kPathBufferSize];

// Null and empty both count as a part left out.
bool IsGiven(const char* text) {
    return text != nullptr && *text != '\0';
}

// Appends `text`; false, leaving the buffer as it was, when it would not fit.
bool Append(PathBuffer& buffer, const char* text) {
    const size_t used = strlen(buffer);
    const size_t length = strlen(text);
    // The sum may reach kPathBufferSize - 1 at most, which leaves room for the null copied along
    // with the text.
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
        // A part left out adds no separator either: A, B, 1.0 and a null driver give
        // SOFTWARE\A\B\1.0. After a false return the buffer may hold part of the name.
        if (IsGiven(part) && !(Append(buffer, "\\") && Append(buffer, part))) {
            return false;
        }
    }
    return true;
}

bool BuildCurrentDirectoryPath(PathBuffer& buffer, const char* driverName) {
    const uint32_t length = GetCurrentDirectoryPath(kPathBufferSize, buffer);
    // 0 means failure, and a length that reaches the buffer's size means the path did not fit.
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
    // The symbol points into the library and is worthless once that is unloaded.
    symbol = nullptr;
}

void* DriverLoader::Load(const char* libraryPath, const char* symbolName) {
    failures.clear();
    return LoadAndFind(libraryPath, symbolName);
}

// Load without forgetting the places a Locate passed on its way.
void* DriverLoader::LoadAndFind(const char* libraryPath, const char* symbolName) {
    Release();
    if (libraryPath == nullptr || symbolName == nullptr) {
        return nullptr;
    }
    std::string error;
    module = LoadDynamicLibrary(libraryPath, &error);
    if (module == nullptr) {
        failures.push_back({libraryPath, error});
        return nullptr;
    }
    symbol = FindLibrarySymbol(module, symbolName);
    // The library stays loaded without the symbol, so `module` can be set while `symbol` is null;
    // the next lookup or Release unloads it.
    if (symbol == nullptr) {
        failures.push_back({libraryPath, std::string("no ") + symbolName});
    }
    return symbol;
}

void* DriverLoader::Locate(const char* company, const char* category, const char* version,
                           const char* driverName, const char* symbolName) {
    Release();
    failures.clear();
    PathBuffer buffer = {};
    // Only null leads to the current directory. An empty string still selects the registry, where
    // BuildKeyName skips it.
    if (company != nullptr && category != nullptr && version != nullptr) {
        const char* const parts[4] = {company, category, version, driverName};
        std::string path;
        if (!BuildKeyName(buffer, parts)) {
            failures.push_back({"registry", "the key's name is longer than 255 characters"});
            return nullptr;
        }
        if (!ReadMachinePath(buffer, ZRL2VOLT_DRIVER_PATH_VALUE, &path, &failures)) {
            return nullptr;
        }
        return LoadAndFind(path.c_str(), symbolName);
    }
    if (!BuildCurrentDirectoryPath(buffer, driverName)) {
        failures.push_back({"current directory", "the path is longer than 255 characters"});
        return nullptr;
    }
    return LoadAndFind(buffer, symbolName);
}

void* DriverLoader::CreateDevice(const char* driverName, const char* interfaceName, int parameter) {
    if (interfaceName == nullptr) {
        interfaceName = "IADCDevice";
    }
    // The export is the factory object itself, not a function returning it, so its address is cast
    // and used directly.
    auto* factory =
        static_cast<IDriverFactory*>(Locate(ZRL2VOLT_DRIVER_COMPANY, ZRL2VOLT_DRIVER_CATEGORY,
                                            ZRL2VOLT_DRIVER_VERSION, driverName, "StaticFactory"));
    if (factory == nullptr) {
        return nullptr;
    }
    void* device = factory->CreateInterface(interfaceName, parameter);
    // The library remains loaded here too, and its path is read from `module` for the message.
    if (device == nullptr) {
        failures.push_back(
            {LibraryFilePath(module), std::string("no ") + interfaceName + " device"});
    }
    return device;
}
