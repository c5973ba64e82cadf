#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "bus_error_guard.h"
#include "recording_reads.h"

// Copies come out of a view of the file: one copy, where a read would copy
// into the process and then again to where the bytes go.
struct RecordingReader {
    RecordingFile file = kNoRecordingFile;
    const uint8_t* bytes = nullptr;  // the file's bytes from `start` on
    uint64_t start = 0;
    size_t held = 0;
    void* view = nullptr;  // the mapping, when the bytes are one
    size_t viewBytes = 0;
    std::vector<uint8_t> buffer;  // the bytes where the file cannot be mapped
};

namespace {

// Large enough that making views costs little per byte, small enough to
// keep the memory that the view's pages occupy low.
constexpr uint64_t kViewBytes = uint64_t{2} << 20;
// How far ahead of a copy its source is asked for, and in what steps.
constexpr size_t kPrefetchBytes = 8192;
constexpr size_t kCacheLineBytes = 64;
// Records asked for before they are copied, enough to cover a miss's wait.
constexpr size_t kRecordsPrefetched = 16;
// Read where a view cannot be made: small enough to stay in the cache.
constexpr size_t kBufferBytes = size_t{128} << 10;

uint64_t PageBytes() {
    static const auto bytes = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

void DropView(RecordingReader* reader) {
    if (reader->view != nullptr) {
        munmap(reader->view, reader->viewBytes);
    }
    reader->view = nullptr;
    reader->bytes = nullptr;
    reader->held = 0;
}

bool MapFrom(RecordingReader* reader, uint64_t start, uint64_t end) {
    const auto bytes = static_cast<size_t>(std::min(end - start, kViewBytes));
    void* view = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, static_cast<int>(reader->file),
                      static_cast<off_t>(start));
    if (view == MAP_FAILED) {
        return false;
    }
    reader->view = view;
    reader->viewBytes = bytes;
    reader->bytes = static_cast<const uint8_t*>(view);
    reader->start = start;
    reader->held = bytes;
    return true;
}

bool ReadFrom(RecordingReader* reader, uint64_t start, uint64_t end) {
    reader->buffer.resize(kBufferBytes);
    const auto bytes = static_cast<size_t>(std::min<uint64_t>(end - start, kBufferBytes));
    if (!ReadRecordingFile(reader->file, start, reader->buffer.data(), bytes)) {
        return false;
    }
    reader->bytes = reader->buffer.data();
    reader->start = start;
    reader->held = bytes;
    return true;
}

bool InView(const RecordingReader& reader, uint64_t offset, size_t bytes) {
    return offset >= reader.start && offset - reader.start <= reader.held &&
           reader.held - (offset - reader.start) >= bytes;
}

// Memory that holds the file's bytes from `offset` on, at least `need` of
// them; `*held` tells how many. Null when the file holds fewer.
const uint8_t* Hold(RecordingReader* reader, uint64_t offset, size_t need, size_t* held) {
    if (!InView(*reader, offset, need)) {
        DropView(reader);
        uint64_t end = 0;
        if (!GetRecordingFileSize(reader->file, &end) || end < offset || end - offset < need) {
            return nullptr;
        }
        const uint64_t start = offset - offset % PageBytes();
        if (!MapFrom(reader, start, end) && !ReadFrom(reader, offset, end)) {
            return nullptr;
        }
    }
    const auto skip = static_cast<size_t>(offset - reader->start);
    *held = reader->held - skip;
    return reader->bytes + skip;
}

struct PiecesRead {
    RecordingReader* reader;
    uint64_t offset;
    const FilePiece* pieces;
    size_t count;
    bool ok;
};

// Asks for the bytes that a copy `kPrefetchBytes` on will take: pieces of a
// sector each are copied before the processor sees a stream to fetch ahead.
void PrefetchAhead(const RecordingReader& reader, uint64_t offset, size_t bytes) {
    const auto at = static_cast<size_t>(offset - reader.start) + kPrefetchBytes;
    for (size_t line = 0; line < bytes && at + line < reader.held; line += kCacheLineBytes) {
        __builtin_prefetch(reader.bytes + at + line);
    }
}

void CopyPieces(void* context) {
    auto* read = static_cast<PiecesRead*>(context);
    const RecordingReader& reader = *read->reader;
    uint64_t offset = read->offset;
    for (size_t i = 0; i < read->count; ++i) {
        auto* to = static_cast<uint8_t*>(read->pieces[i].data);
        const size_t bytes = read->pieces[i].bytes;
        if (InView(reader, offset, bytes)) {  // most pieces: no view to make
            PrefetchAhead(reader, offset, bytes);
            if (to != nullptr) {
                std::memcpy(to, reader.bytes + (offset - reader.start), bytes);
            }
            offset += bytes;
            continue;
        }
        for (size_t left = bytes; left > 0;) {
            size_t held = 0;
            const uint8_t* from = Hold(read->reader, offset, 1, &held);
            if (from == nullptr) {
                return;
            }
            const size_t bytes = std::min(left, held);
            if (to != nullptr) {
                std::memcpy(to, from, bytes);
                to += bytes;
            }
            offset += bytes;
            left -= bytes;
        }
    }
    read->ok = true;
}

struct RecordsRead {
    RecordingReader* reader;
    uint64_t offset;
    uint64_t stride;
    size_t count;
    uint8_t* records;
    volatile size_t copied;  // what stays true after a bus error
};

void CopyRecords(void* context) {
    auto* read = static_cast<RecordsRead*>(context);
    for (size_t i = 0; i < read->count;) {
        size_t held = 0;
        const uint8_t* from =
            Hold(read->reader, read->offset + i * read->stride, kSectorRecordBytes, &held);
        if (from == nullptr) {
            return;
        }
        const auto inView = static_cast<size_t>(
            std::min<uint64_t>(read->count - i, (held - kSectorRecordBytes) / read->stride + 1));
        for (size_t k = 0; k < inView; ++k, ++i) {
            // Records far apart are each a cache miss: ask for those ahead.
            if (k + kRecordsPrefetched < inView) {
                __builtin_prefetch(from + (k + kRecordsPrefetched) * read->stride);
            }
            std::memcpy(read->records + i * kSectorRecordBytes, from + k * read->stride,
                        kSectorRecordBytes);
            // The record counts only once the whole of it has been read.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            read->copied = i + 1;
        }
    }
}

}  // namespace

RecordingReader* StartRecordingReader(RecordingFile file) {
    auto* reader = new RecordingReader;
    reader->file = file;
    HoldBusErrorHandler();
    return reader;
}

void StopRecordingReader(RecordingReader* reader) {
    if (reader == nullptr) {
        return;
    }
    DropView(reader);
    ReleaseBusErrorHandler();
    delete reader;
}

bool ReadRecordingPieces(RecordingReader* reader, uint64_t offset, const FilePiece* pieces,
                         size_t count) {
    PiecesRead read{reader, offset, pieces, count, false};
    if (!RunCatchingBusErrors(CopyPieces, &read)) {
        DropView(reader);
        return false;
    }
    return read.ok;
}

size_t ReadRecordingRecords(RecordingReader* reader, uint64_t offset, uint64_t stride, size_t count,
                            uint8_t* records) {
    RecordsRead read{reader, offset, stride, count, records, 0};
    if (!RunCatchingBusErrors(CopyRecords, &read)) {
        DropView(reader);
    }
    return read.copied;
}
