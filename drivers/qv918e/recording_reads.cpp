#include <algorithm>
#include <cstring>
#include <vector>

#include "recording_reads.h"

// Small reads are served from a span of the file read into memory, so that
// they cost a copy and not a system call each; large ones go straight to
// where the bytes go.
struct RecordingReader {
    RecordingFile file = kNoRecordingFile;
    std::vector<uint8_t> span;
    uint64_t start = 0;
    size_t held = 0;
};

namespace {

// Small enough to stay in the processor's cache between the read that fills
// it and the copies out of it.
constexpr size_t kSpanBytes = size_t{128} << 10;
// Pieces from this size on that the span does not hold skip it.
constexpr size_t kDirectBytes = 4096;
// Records this far apart and more are read one by one: a span would hold
// few of them.
constexpr uint64_t kRecordsShareSpanBelow = kSpanBytes / 16;

bool Holds(const RecordingReader& reader, uint64_t offset, size_t bytes) {
    return offset >= reader.start && offset - reader.start <= reader.held &&
           reader.held - (offset - reader.start) >= bytes;
}

// Fills the span from `offset`, as far as the file goes; false when it holds
// fewer than `need` bytes there.
bool FillSpan(RecordingReader* reader, uint64_t offset, size_t need) {
    uint64_t end = 0;
    reader->held = 0;
    if (!GetRecordingFileSize(reader->file, &end) || end < offset || end - offset < need) {
        return false;
    }
    const auto bytes = static_cast<size_t>(std::min<uint64_t>(end - offset, kSpanBytes));
    reader->span.resize(kSpanBytes);
    if (!ReadRecordingFile(reader->file, offset, reader->span.data(), bytes)) {
        return false;
    }
    reader->start = offset;
    reader->held = bytes;
    return true;
}

bool ReadPiece(RecordingReader* reader, uint64_t offset, const FilePiece& piece) {
    if (!Holds(*reader, offset, piece.bytes) && piece.bytes >= kDirectBytes &&
        piece.data != nullptr) {
        return ReadRecordingFile(reader->file, offset, piece.data, piece.bytes);
    }
    auto* to = static_cast<uint8_t*>(piece.data);
    for (size_t left = piece.bytes; left > 0;) {
        if (!Holds(*reader, offset, 1) && !FillSpan(reader, offset, 1)) {
            return false;
        }
        const auto skip = static_cast<size_t>(offset - reader->start);
        const size_t bytes = std::min(left, reader->held - skip);
        if (to != nullptr) {
            std::memcpy(to, reader->span.data() + skip, bytes);
            to += bytes;
        }
        offset += bytes;
        left -= bytes;
    }
    return true;
}

bool ReadRecord(RecordingReader* reader, uint64_t offset, uint64_t stride, uint8_t* record) {
    if (stride >= kRecordsShareSpanBelow) {
        return ReadRecordingFile(reader->file, offset, record, kSectorRecordBytes);
    }
    if (!Holds(*reader, offset, kSectorRecordBytes) &&
        !FillSpan(reader, offset, kSectorRecordBytes)) {
        return false;
    }
    std::memcpy(record, reader->span.data() + (offset - reader->start), kSectorRecordBytes);
    return true;
}

}  // namespace

RecordingReader* StartRecordingReader(RecordingFile file) {
    auto* reader = new RecordingReader;
    reader->file = file;
    return reader;
}

void StopRecordingReader(RecordingReader* reader) {
    delete reader;
}

bool ReadRecordingPieces(RecordingReader* reader, uint64_t offset, const FilePiece* pieces,
                         size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!ReadPiece(reader, offset, pieces[i])) {
            return false;
        }
        offset += pieces[i].bytes;
    }
    return true;
}

size_t ReadRecordingRecords(RecordingReader* reader, uint64_t offset, uint64_t stride, size_t count,
                            uint8_t* records) {
    size_t copied = 0;
    while (copied < count && ReadRecord(reader, offset + copied * stride, stride,
                                        records + copied * kSectorRecordBytes)) {
        ++copied;
    }
    return copied;
}
