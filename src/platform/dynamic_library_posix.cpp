#include "dynamic_library.h"

#include <dlfcn.h>

const char kLibrarySuffix[] = ".so";

LibraryHandle LoadDynamicLibrary(const char* path) {
    return static_cast<LibraryHandle>(dlopen(path, RTLD_NOW | RTLD_LOCAL));
}

void* FindLibrarySymbol(LibraryHandle library, const char* name) {
    return dlsym(library, name);
}

void FreeDynamicLibrary(LibraryHandle library) {
    dlclose(library);
}
