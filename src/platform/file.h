// The output file's operations: create, write, stamp and close.
#ifndef ZRL2VOLT_PLATFORM_FILE_H_
#define ZRL2VOLT_PLATFORM_FILE_H_

#include <cstdint>

#include "system_time.h"

// A platform file handle; kNoFile (INVALID_HANDLE_VALUE) means no file.
using OutputHandle = intptr_t;
constexpr OutputHandle kNoFile = -1;

// Creates the file anew for writing only (an existing file is truncated),
// shared with nobody where the platform can refuse sharing.
OutputHandle CreateWriteOnlyFile(const char* path);

// Writes all `bytes`; returns how many were written before a failure.
uint32_t WriteToFile(OutputHandle file, const void* data, uint32_t bytes);

// Creation (where the platform keeps one), last-access and last-write time.
void SetFileTimes(OutputHandle file, const FILETIME& time);

void CloseFile(OutputHandle file);

// True when both paths name one existing file, through whatever links or
// spellings: the same device and file number.
bool IsSameFile(const char* path, const char* other);

#endif  // ZRL2VOLT_PLATFORM_FILE_H_
