// Reading a recording's bytes: one span of the file in memory, filled by one
// positioned read, serves the header, the sector records and the samples of
// small sectors; a long run of samples goes straight from the file into the
// caller's memory, and a record of a large sector is read alone. Every byte comes from a positioned
// read, so that a file cut short or failing under the reader gives a failed read and nothing else.
#ifndef QV918E_RECORDING_READS_H_
#define QV918E_RECORDING_READS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "recording_file.h"
#include "recording_format.h"

// The most that one view of the file holds.
constexpr size_t kSpanBytes = size_t{128} << 10;

struct RecordingReader {
    RecordingFile file = kNoRecordingFile;
    std::vector<uint8_t> span;  // kSpanBytes while the file is open
    uint64_t start = 0;         // where in the file span[0] is
    size_t held = 0;            // bytes of the file in the span from there
    // What a read into the span takes at least, as far as the file goes: no
    // more than asked until the reader is fitted to the sectors.
    size_t refill = 0;
    // Records of large sectors are read alone, `recordStride` apart, into
    // `record`; the file is asked for those ahead up to `hintedEnd`.
    uint32_t recordStride = 0;  // 0: records come through the span
    uint64_t hintedEnd = 0;
    uint8_t record[kSectorRecordBytes] = {};
};

// Opens `path` for the reader; false, with nothing open, when it cannot be.
bool OpenRecordingReader(RecordingReader* reader, const char* path);
// Closes the file and frees the span: the reader is as new.
void CloseRecordingReader(RecordingReader* reader);

// Reads ahead as suits sectors of `sectorBytes`: a span's worth of small
// ones, whose records and samples all come out of the span, and no more of
// large ones than a short run of samples at a sector's end needs; their
// records alone.
void FitReaderToSectors(RecordingReader* reader, uint32_t sectorBytes);

// The `bytes` (at most kSpanBytes) from `offset` on, valid until the next
// read; null when the file holds fewer or the system fails.
const uint8_t* ViewRecordingBytes(RecordingReader* reader, uint64_t offset, size_t bytes);

// The sector record at `offset`, valid until the next read; null when the
// file holds less or the system fails. Records of large sectors are read in
// the order of the file: where one must come from the disk, those after it
// are asked for too, so that a cold scan waits for the disk once for many.
const uint8_t* ViewSectorRecord(RecordingReader* reader, uint64_t offset);

// Copies the `bytes` from `offset` on into `data`; false when the file holds
// fewer or the system fails.
bool CopyRecordingBytes(RecordingReader* reader, uint64_t offset, void* data, size_t bytes);

#endif  // QV918E_RECORDING_READS_H_
