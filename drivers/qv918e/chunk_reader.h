// Reads of a recording served from one chunk of the file held in memory, so
// that small reads cost a copy and not a system call each, and memory stays
// bounded whatever the file's size.
#ifndef QV918E_CHUNK_READER_H_
#define QV918E_CHUNK_READER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "recording_file.h"

constexpr size_t kChunkBytes = size_t{1} << 20;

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

// Copies `bytes` at `offset`; a chunk loaded for it reaches at most `span`
// bytes from `offset` (but always covers the read). False when the file no
// longer holds them.
bool ReadChunked(ChunkReader* reader, uint64_t offset, void* data, size_t bytes, uint64_t span);

#endif  // QV918E_CHUNK_READER_H_
