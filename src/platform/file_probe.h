// A first look at a file, as the info mode takes one: whether it is there,
// how long it is, when it was last written and how it begins. Leaves the
// file's times as they were where the platform lets it.
#ifndef ZRL2VOLT_PLATFORM_FILE_PROBE_H_
#define ZRL2VOLT_PLATFORM_FILE_PROBE_H_

#include <cstdint>
#include <string>

#include "read_only_file.h"

struct FileProbe {
    ReadOnlyFile::Status status = ReadOnlyFile::kMissing;  // kOpen: its start was read
    uint64_t size = 0;
    uint64_t lastWrite = 0;  // FILETIME; kNoFileTime outside what one holds
    std::string start;       // the first bytes, as many as were asked for and are there
};

// Never waits: a pipe or device is told apart without being read.
FileProbe ProbeFile(const char* path, uint32_t startBytes);

#endif  // ZRL2VOLT_PLATFORM_FILE_PROBE_H_
