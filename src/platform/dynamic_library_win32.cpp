/*
 * Maps library loading onto the Windows module calls. The HMODULE travels as an opaque LibraryData
 * pointer and is cast back at each use.
 */
#include "dynamic_library.h"

#include <windows.h>

#include "system_error.h"

const char kLibrarySuffix[] = ".DLL";

LibraryHandle LoadDynamicLibrary(const char* path, std::string* error) {
    const HMODULE library = LoadLibraryA(path);
    if (library == nullptr && error != nullptr) {
        *error = SystemErrorText(LastSystemError());
    }
    return reinterpret_cast<LibraryHandle>(library);
}

void* FindLibrarySymbol(LibraryHandle library, const char* name) {
    // An exported object's address comes back as a function pointer's.
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void FreeDynamicLibrary(LibraryHandle library) {
    FreeLibrary(reinterpret_cast<HMODULE>(library));
}

std::string LibraryFilePath(LibraryHandle library) {
    char path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(reinterpret_cast<HMODULE>(library), path, sizeof path);
    // A path that does not fit is cut and the buffer size returned, so a length equal to the size
    // counts as unknown. With MAX_PATH at 260, up to 260 characters fit.
    return length > 0 && length < sizeof path ? std::string(path, length) : "";
}
