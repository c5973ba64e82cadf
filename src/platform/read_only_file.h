// A regular file opened to be read and nothing else, as the info and verify
// modes look at files: it is left as it was, its access time included where
// the platform lets it.
#ifndef ZRL2VOLT_PLATFORM_READ_ONLY_FILE_H_
#define ZRL2VOLT_PLATFORM_READ_ONLY_FILE_H_

#include <cstdint>

struct ReadOnlyFile {
    enum Status { kMissing, kUnreadable, kNotRegular, kOpen };
    Status status = kMissing;
    // The system's code for the call that failed; for kNotRegular the one
    // a folder opened as a file gives, 0 for any other kind of file.
    int error = 0;
    intptr_t handle = -1;
    uint64_t size = 0;       // when it was opened
    uint64_t lastWrite = 0;  // FILETIME; kNoFileTime outside what one holds
};

// Never waits: a pipe or device is told apart without being read, and is
// not kept open.
ReadOnlyFile OpenReadOnly(const char* path);

// Reads the next `bytes`, fewer only at the end of the file; -1 on failure,
// with the system's code in `file->error`.
int64_t ReadNext(ReadOnlyFile* file, void* data, uint32_t bytes);

void CloseReadOnly(ReadOnlyFile* file);

#endif  // ZRL2VOLT_PLATFORM_READ_ONLY_FILE_H_
