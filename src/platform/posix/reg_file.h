// One string value of HKEY_LOCAL_MACHINE looked up in a registry export
// file (the text regedit and `reg export` write), read a line at a time:
// what a lookup holds is bounded by one line, whatever the file's size.
#ifndef ZRL2VOLT_PLATFORM_POSIX_REG_FILE_H_
#define ZRL2VOLT_PLATFORM_POSIX_REG_FILE_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "registry.h"

// The longest line read, without its end; a longer one fails the lookup.
constexpr size_t kMaxRegistryLineBytes = size_t{1} << 20;

struct RegistryString {
    RegistryAnswer answer = RegistryAnswer::kNoKey;
    std::string value;  // with kFound: the text, UTF-8 from a UTF-16LE file
    std::string error;  // not empty when the file could not be read, and why
};

// Reads `file` from where it stands to its end for the string `name` of the
// key `key` below HKEY_LOCAL_MACHINE, as RegOpenKeyExA takes its name. A key
// is there when a section names it; what an export never holds (deletions,
// keys implied by their subkeys, the default value "@") is not read. Never
// kTooLong: the length is the caller's.
RegistryString LookUpRegistryString(FILE* file, std::string_view key, std::string_view name);

#endif  // ZRL2VOLT_PLATFORM_POSIX_REG_FILE_H_
