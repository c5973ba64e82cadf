/*
 * Serves reads below a fixed end offset from one buffered stretch of the file, refilled when a
 * small read falls outside it. StartChunkReader has to come first, since it sizes the buffer that
 * LoadChunk fills. StopChunkReader frees that buffer, so reading again takes another start.
 */
#include "chunk_reader.h"

#include <algorithm>
#include <cstring>

namespace {

bool LoadChunk(ChunkReader* reader, uint64_t offset, size_t bytes, uint64_t span) {
    // A 16-byte read with a span of 512 loads 512 bytes, or just 100 when the end is 100 bytes
    // away.
    const uint64_t wanted =
        std::min<uint64_t>({std::max<uint64_t>(span, bytes), kChunkBytes, reader->end - offset});
    // Marked empty before the read, so that after a failed load no later read takes the
    // overwritten buffer for file contents.
    reader->chunkStart = offset;
    reader->chunkBytes = 0;
    if (wanted < bytes || !ReadRecordingFile(reader->file, offset, reader->chunk.data(),
                                             static_cast<size_t>(wanted))) {
        return false;
    }
    reader->chunkBytes = static_cast<size_t>(wanted);
    return true;
}

}  // namespace

void StartChunkReader(ChunkReader* reader, RecordingFile file, uint64_t end) {
    reader->file = file;
    reader->end = end;
    reader->chunk.resize(kChunkBytes);
    reader->chunkStart = 0;
    reader->chunkBytes = 0;
}

void StopChunkReader(ChunkReader* reader) {
    if (reader->file != kNoRecordingFile) {
        CloseRecordingFile(reader->file);
    }
    reader->file = kNoRecordingFile;
    reader->chunk = std::vector<uint8_t>();
    reader->chunkBytes = 0;
}

bool ReadChunked(ChunkReader* reader, uint64_t offset, void* data, size_t bytes, uint64_t span) {
    // Subtracting after the comparison avoids the wrap that offset + bytes could have.
    if (offset > reader->end || reader->end - offset < bytes) {
        return false;
    }
    const bool inChunk = offset >= reader->chunkStart &&
                         offset - reader->chunkStart <= reader->chunkBytes &&
                         reader->chunkBytes - (offset - reader->chunkStart) >= bytes;
    if (!inChunk && bytes >= kDirectReadBytes) {
        return ReadRecordingFile(reader->file, offset, data, bytes);
    }
    if (!inChunk && !LoadChunk(reader, offset, bytes, span)) {
        return false;
    }
    std::memcpy(data, reader->chunk.data() + (offset - reader->chunkStart), bytes);
    return true;
}
