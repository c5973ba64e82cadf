// Where a library that ships with the tool lies, for a run to load it.
#ifndef ZRL2VOLT_PLATFORM_POSIX_OWN_LIBRARY_H_
#define ZRL2VOLT_PLATFORM_POSIX_OWN_LIBRARY_H_

#include <string>

// The absolute path, every link followed, of the library at `fromExecutable`
// from the running executable's folder (or at it, when it is absolute), when
// it and every folder above it pass the trust walk the driver's library
// gets; else "" with `*reason` saying why, the path first.
std::string TrustedOwnLibrary(const std::string& fromExecutable, std::string* reason);

#endif  // ZRL2VOLT_PLATFORM_POSIX_OWN_LIBRARY_H_
