// One string value of HKEY_LOCAL_MACHINE looked up in a registry export
// file (the text regedit and `reg export` write), read a line at a time:
// what a lookup holds is bounded by one line, whatever the file's size.
#ifndef ZRL2VOLT_PLATFORM_POSIX_REG_FILE_H_
#define ZRL2VOLT_PLATFORM_POSIX_REG_FILE_H_

#include <cstddef>
#include <cstdio>
#include <string>

// The longest line read, without its end; a longer one fails the lookup.
constexpr size_t kMaxRegistryLineBytes = size_t{1} << 20;

// Reads `file` from where it stands to its end for the string `name` of the
// key `key` below HKEY_LOCAL_MACHINE, as RegOpenKeyExA takes its name, into
// `value` (UTF-8 from a UTF-16LE file). Says why there is no value to use,
// in the words the user reads ("no value \"path\"", "cannot be read: ..."),
// or "" when there is one. A key is there when a section names it; what an
// export never holds (deletions, keys implied by their subkeys, the default
// value "@") is not read.
std::string LookUpRegistryString(FILE* file, const char* key, const char* name, std::string* value);

#endif  // ZRL2VOLT_PLATFORM_POSIX_REG_FILE_H_
