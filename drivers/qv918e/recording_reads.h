// Reading a recording's bytes in bulk: the samples, which lie between sector
// records, and the records alone. Every byte comes from a positioned read,
// so that a file cut short or failing under the reader gives a failed read
// and nothing else.
#ifndef QV918E_RECORDING_READS_H_
#define QV918E_RECORDING_READS_H_

#include <cstddef>
#include <cstdint>

#include "recording_file.h"
#include "recording_header.h"

struct RecordingReader;

// A reader of `file`, which stays the caller's and open while the reader is.
RecordingReader* StartRecordingReader(RecordingFile file);
void StopRecordingReader(RecordingReader* reader);

// One stretch of memory that a read fills; with no memory, bytes to skip.
struct FilePiece {
    void* data;
    size_t bytes;
};

// Reads the bytes that follow one another in the file from `offset` into the
// pieces in turn. False when the file holds fewer or the system fails.
bool ReadRecordingPieces(RecordingReader* reader, uint64_t offset, const FilePiece* pieces,
                         size_t count);

// Copies `count` sector records (kSectorRecordBytes each) that start
// `stride` bytes apart, the first at `offset`, one after the other into
// `records`. Gives the number copied: fewer than `count` when the file ends
// or fails before the rest.
size_t ReadRecordingRecords(RecordingReader* reader, uint64_t offset, uint64_t stride, size_t count,
                            uint8_t* records);

#endif  // QV918E_RECORDING_READS_H_
