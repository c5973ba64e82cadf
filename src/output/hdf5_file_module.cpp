// The HDF5 export through a module of the tool's own that links the HDF5
// library, loaded by the first call that needs it: the library pulls in
// dozens of others (curl, TLS, Kerberos, LDAP), which would cost every run
// their memory and their start-up. The module is never unloaded, so that
// the library's state lives as long as the process.
#include <string>

#include "dynamic_library.h"
#include "hdf5_file.h"
#include "hdf5_module.h"
#include "own_library.h"

namespace {

struct LoadedModule {
    const Hdf5Functions* functions = nullptr;
    std::string reason;  // why there is no module, when there is none
};

LoadedModule Load() {
    LoadedModule loaded;
    const std::string path = TrustedOwnLibrary(ZRL2VOLT_HDF5_MODULE, &loaded.reason);
    if (path.empty()) {
        return loaded;
    }
    std::string error;
    LibraryHandle library = LoadDynamicLibrary(path.c_str(), &error);
    auto* entry = library != nullptr ? reinterpret_cast<const Hdf5Functions* (*)()>(
                                           FindLibrarySymbol(library, kHdf5FunctionsName))
                                     : nullptr;
    const Hdf5Functions* functions = entry != nullptr ? entry() : nullptr;
    if (functions != nullptr && functions->size == sizeof(Hdf5Functions)) {
        loaded.functions = functions;
        return loaded;
    }
    loaded.reason = path + ": " +
                    (library == nullptr ? error
                     : entry == nullptr ? std::string("no ") + kHdf5FunctionsName
                                        : std::string("built from other sources than this tool"));
    if (library != nullptr) {
        FreeDynamicLibrary(library);
    }
    return loaded;
}

// Loaded once, by whichever thread asks first.
const LoadedModule& Module() {
    static const LoadedModule module = Load();
    return module;
}

// The module's functions, or null with `*reason` set.
const Hdf5Functions* Functions(std::string* reason) {
    const LoadedModule& module = Module();
    if (module.functions == nullptr && reason != nullptr) {
        *reason = module.reason;
    }
    return module.functions;
}

}  // namespace

bool Hdf5Available(std::string* reason) {
    return Functions(reason) != nullptr;
}

bool CreateHdf5File(const char* path, const ExportFacts& facts, const std::string& source,
                    Hdf5Writer* writer, std::string* reason) {
    const Hdf5Functions* functions = Functions(reason);
    return functions != nullptr && functions->create(path, facts, source, writer, reason);
}

// A writer or reader is open only where the module was loaded.
bool AppendHdf5Frames(Hdf5Writer* writer, const int32_t* values, uint64_t frames,
                      std::string* reason) {
    const Hdf5Functions* functions = Functions(reason);
    return functions != nullptr && functions->append(writer, values, frames, reason);
}

bool CloseHdf5File(Hdf5Writer* writer, std::string* reason) {
    if (writer->file < 0 && writer->dataset < 0) {
        return true;
    }
    const Hdf5Functions* functions = Functions(reason);
    return functions != nullptr && functions->close(writer, reason);
}

bool OpenHdf5File(const char* path, Hdf5Reader* reader, Hdf5Facts* facts, std::string* reason) {
    const Hdf5Functions* functions = Functions(reason);
    return functions != nullptr && functions->open(path, reader, facts, reason);
}

bool ReadHdf5Frames(Hdf5Reader* reader, uint64_t first, uint64_t frames, int32_t* values,
                    std::string* reason) {
    const Hdf5Functions* functions = Functions(reason);
    return functions != nullptr && functions->read(reader, first, frames, values, reason);
}

// A reader that was never opened, as after an export of another format,
// needs no module: closing it must not load one.
void CloseHdf5Reader(Hdf5Reader* reader) {
    const bool open = reader->file >= 0 || reader->dataset >= 0;
    const Hdf5Functions* functions = open ? Functions(nullptr) : nullptr;
    if (functions != nullptr) {
        functions->closeReader(reader);
    }
    *reader = Hdf5Reader();
}
