// Reads of a recording served from one chunk of the file held in memory, so
// that small reads cost a copy and not a system call each, and memory stays
// bounded whatever the file's size. Large reads go straight to the caller:
// through a chunk they would cost a second copy.
#ifndef QV918E_CHUNK_READER_H_
#define QV918E_CHUNK_READER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "recording_file.h"

// Small enough to stay in the processor's cache between the read that fills
// it and the copies out of it.
constexpr size_t kChunkBytes = size_t{128} << 10;
// Reads from this size on that the chunk does not hold skip it.
constexpr size_t kDirectReadBytes = 4096;

struct ChunkReader {
    RecordingFile file = kNoRecordingFile;
    uint64_t end = 0;  // no chunk reaches past this offset
    std::vector<uint8_t> chunk;
    uint64_t chunkStart = 0;
    size_t chunkBytes = 0;
};

// Takes over `file`, of which reads stay below `end`.
void StartChunkReader(ChunkReader* reader, RecordingFile file, uint64_t end);
// Closes the file and gives the memory back.
void StopChunkReader(ChunkReader* reader);

// Copies `bytes` at `offset`: out of the chunk when it holds them, else
// straight from the file from kDirectReadBytes on, else out of a chunk loaded
// for them that reaches at most `span` bytes from `offset` (but always covers
// the read). False when the file no longer holds them.
bool ReadChunked(ChunkReader* reader, uint64_t offset, void* data, size_t bytes, uint64_t span);

#endif  // QV918E_CHUNK_READER_H_
