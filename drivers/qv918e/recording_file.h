// Read-only access to a recording file at any offset.
#ifndef QV918E_RECORDING_FILE_H_
#define QV918E_RECORDING_FILE_H_

#include <cstddef>
#include <cstdint>

// A platform file handle; kNoRecordingFile means none.
using RecordingFile = intptr_t;
constexpr RecordingFile kNoRecordingFile = -1;

// Opens an existing regular file for reading, or gives kNoRecordingFile.
// Never waits for anything (a pipe or device is refused, not opened).
RecordingFile OpenRecordingFile(const char* path);

bool GetRecordingFileSize(RecordingFile file, uint64_t* size);

// Reads `bytes` from `offset` on, fewer only where the file ends, and puts
// how many in `*got`; false when the system fails.
bool ReadRecordingFile(RecordingFile file, uint64_t offset, void* data, size_t bytes, size_t* got);

void CloseRecordingFile(RecordingFile file);

#endif  // QV918E_RECORDING_FILE_H_
