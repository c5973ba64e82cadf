// Loading a library at run time and looking up what it exports.
#ifndef ZRL2VOLT_PLATFORM_DYNAMIC_LIBRARY_H_
#define ZRL2VOLT_PLATFORM_DYNAMIC_LIBRARY_H_

#include <string>

struct LibraryData;
using LibraryHandle = LibraryData*;

// The file name ending of a library: ".DLL" on Windows, ".so" elsewhere.
extern const char kLibrarySuffix[];

// Null when the library cannot be loaded, with the system's words for why
// in `error`, if given.
LibraryHandle LoadDynamicLibrary(const char* path, std::string* error = nullptr);

// Null when the library exports no such symbol.
void* FindLibrarySymbol(LibraryHandle library, const char* name);

void FreeDynamicLibrary(LibraryHandle library);

// The path of the file the library was loaded from; "" when unknown.
std::string LibraryFilePath(LibraryHandle library);

#endif  // ZRL2VOLT_PLATFORM_DYNAMIC_LIBRARY_H_
