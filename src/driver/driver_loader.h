// Finds a driver library of the device's maker, loads it and creates device
// objects through its exported factory.
#ifndef ZRL2VOLT_DRIVER_DRIVER_LOADER_H_
#define ZRL2VOLT_DRIVER_DRIVER_LOADER_H_

#include "dynamic_library.h"
#include "registry.h"

// Holds at most one library. Destroying a loader leaves its library loaded
// until Release() or the end of the process: the objects it made live there.
// It prints nothing: what failed is kept for the caller to say.
class DriverLoader {
public:
    // Unloads the library, if any, and forgets the symbol.
    void Release();

    // Loads `libraryPath` and returns its export `symbolName`, or null.
    void* Load(const char* libraryPath, const char* symbolName);

    // Loads the library whose path the registry value "path" holds under
    // HKEY_LOCAL_MACHINE\SOFTWARE\company\category\version\driverName, or,
    // when company, category or version is null, the library named after the
    // driver in the current directory.
    void* Locate(const char* company, const char* category, const char* version,
                 const char* driverName, const char* symbolName);

    // A device object of `interfaceName` (null: "IADCDevice") from the
    // library's StaticFactory, or null.
    void* CreateDevice(const char* driverName, const char* interfaceName, int parameter);

    void* symbol = nullptr;
    LibraryHandle module = nullptr;
    // Why the last Load, Locate or CreateDevice gave null: a line for each
    // place looked at and one for the library. Empty after a success
    // reached without passing any place over.
    LookupFailures failures;

private:
    void* LoadAndFind(const char* libraryPath, const char* symbolName);
};

#endif  // ZRL2VOLT_DRIVER_DRIVER_LOADER_H_
