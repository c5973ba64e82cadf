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

// As ReadRecordingFile when the system holds all the bytes in memory
// (`*cached` true); where it would wait for the disk for any of them, reads
// nothing and says false. A system that cannot tell reads as
// ReadRecordingFile and says true.
bool ReadCachedRecordingFile(RecordingFile file, uint64_t offset, void* data, size_t bytes,
                             size_t* got, bool* cached);

// That the `bytes` from `offset` on will be read soon: the system may fetch
// them from the disk meanwhile, beside other reads. Only a hint; it may do
// nothing.
void HintRecordingRead(RecordingFile file, uint64_t offset, size_t bytes);

// That the `bytes` from `offset` on will not be read again soon: the system
// may let go of what it holds of them (the pages that hold them, whole).
// Only a hint; it may do nothing.
void ForgetRecordingRead(RecordingFile file, uint64_t offset, size_t bytes);

void CloseRecordingFile(RecordingFile file);

#endif  // QV918E_RECORDING_FILE_H_
