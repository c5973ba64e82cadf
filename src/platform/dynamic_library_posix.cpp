#include "dynamic_library.h"

#include <dlfcn.h>
#include <link.h>

const char kLibrarySuffix[] = ".so";

// Only an absolute path: a bare name would be looked for along the system's
// search path, a relative one from whatever folder the process is in.
LibraryHandle LoadDynamicLibrary(const char* path, std::string* error) {
    void* library = path[0] == '/' ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (library == nullptr && error != nullptr) {
        const char* text = path[0] == '/' ? dlerror() : "not an absolute path";
        *error = text != nullptr ? text : "cannot be loaded";
    }
    return static_cast<LibraryHandle>(library);
}

void* FindLibrarySymbol(LibraryHandle library, const char* name) {
    return dlsym(library, name);
}

void FreeDynamicLibrary(LibraryHandle library) {
    dlclose(library);
}

std::string LibraryFilePath(LibraryHandle library) {
    link_map* map = nullptr;
    if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr) {
        return "";
    }
    return map->l_name;
}
