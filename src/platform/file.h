// The output file's operations: open, check, write, stamp and close.
#ifndef ZRL2VOLT_PLATFORM_FILE_H_
#define ZRL2VOLT_PLATFORM_FILE_H_

#include <cstdint>

#include "system_time.h"

// A platform file handle; kNoFile (INVALID_HANDLE_VALUE) means no file.
using OutputHandle = intptr_t;
constexpr OutputHandle kNoFile = -1;

// Opens the file at `path`, creating it when there is none, and never
// truncates it, so that it can be checked before a byte changes: a regular
// file or device for reading and writing, shared with nobody where the
// platform can refuse sharing; a pipe for writing only, so that the run is
// never its own reader, waiting for a reader as any writer would. kNoFile
// on failure; `*inUse` tells whether it failed because someone else holds
// the file.
OutputHandle OpenOutputFile(const char* path, bool* inUse);

// A regular file, and not a device or pipe that takes a stream.
bool IsRegularFile(OutputHandle file);

// Whether the open file is the file at `path`, through whatever links or
// spellings: the same device and file number.
bool IsFileAt(OutputHandle file, const char* path);

// Takes the file for this run alone; false when another holds it. Where the
// platform refuses sharing at the open, the open has done it.
bool LockForThisRun(OutputHandle file);

// Reads up to `bytes` from the file's start; -1 on failure.
int64_t ReadFileStart(OutputHandle file, void* data, uint32_t bytes);

// Empties the file and writes from its start on.
bool TruncateFile(OutputHandle file);

// Writes all `bytes`; returns how many were written before a failure.
uint32_t WriteToFile(OutputHandle file, const void* data, uint32_t bytes);

// Creation (where the platform keeps one), last-access and last-write time.
void SetFileTimes(OutputHandle file, const FILETIME& time);

// False when the system reports that the close failed.
bool CloseFile(OutputHandle file);

#endif  // ZRL2VOLT_PLATFORM_FILE_H_
