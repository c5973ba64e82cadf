// The process's current directory.
#ifndef ZRL2VOLT_PLATFORM_CURRENT_DIRECTORY_H_
#define ZRL2VOLT_PLATFORM_CURRENT_DIRECTORY_H_

#include <cstdint>

// The platform's path separator: "\" on Windows, "/" elsewhere.
extern const char kPathSeparator[];

// As GetCurrentDirectoryA: the length written without the terminator; when
// `size` bytes are too few, the size needed (terminator included) and nothing
// written; 0 on failure.
uint32_t GetCurrentDirectoryPath(uint32_t size, char* buffer);

#endif  // ZRL2VOLT_PLATFORM_CURRENT_DIRECTORY_H_
