#include "recording_reads.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies from this size on that the span does not hold skip it: the system
// copies them where they go, once.
constexpr size_t kDirectBytes = 4096;
// Sectors smaller than this share a span with many others.
constexpr uint32_t kSmallSectorBytes = kSpanBytes / 16;
// From this size on a sector's record costs less read alone than passed
// through the span with the samples around it: a positioned read of 16
// bytes takes about as long as copying 10 KiB.
constexpr uint32_t kLoneRecordSectorBytes = kSpanBytes / 8;
// Records asked for ahead of one that must come from the disk: enough for
// the disk to work on many at once, little enough to stay in the cache.
constexpr uint64_t kRecordsAhead = 256;
// Pages that a scan of a cold file brought in, one in each sector, cut the
// rest of the file into short runs, which the copy after the scan would
// then read from the disk one by one: 0.8 s where a linear recording of the
// same 1 GiB takes 0.4. The scan lets go of them once read, leaving the
// cache as it found it, so the copy reads the file in long runs again.

bool Holds(const RecordingReader& reader, uint64_t offset, size_t bytes) {
    return offset >= reader.start && offset - reader.start <= reader.held &&
           reader.held - (offset - reader.start) >= bytes;
}

bool ReadExactly(RecordingFile file, uint64_t offset, void* data, size_t bytes) {
    size_t got = 0;
    return ReadRecordingFile(file, offset, data, bytes, &got) && got == bytes;
}

// Fills the span from `offset`, as far as the file and the reader's refill
// go; false, with the span empty, when the file holds fewer than `need`
// bytes there.
bool FillSpan(RecordingReader* reader, uint64_t offset, size_t need) {
    reader->held = 0;
    size_t got = 0;
    if (!ReadRecordingFile(reader->file, offset, reader->span.data(),
                           std::max(need, reader->refill), &got) ||
        got < need) {
        return false;
    }
    reader->start = offset;
    reader->held = got;
    return true;
}

// Asks the file for the kRecordsAhead records from `offset` on, but for
// those it was asked for just before.
void HintRecordsAhead(RecordingReader* reader, uint64_t offset) {
    const uint64_t end = offset + kRecordsAhead * reader->recordStride;
    const bool asked = reader->hintedEnd > offset && reader->hintedEnd <= end;
    for (uint64_t at = asked ? reader->hintedEnd : offset; at < end; at += reader->recordStride) {
        HintRecordingRead(reader->file, at, kSectorRecordBytes);
    }
    reader->hintedEnd = end;
}

const uint8_t* ReadLoneRecord(RecordingReader* reader, uint64_t offset) {
    size_t got = 0;
    bool cached = true;
    if (!ReadCachedRecordingFile(reader->file, offset, reader->record, sizeof reader->record, &got,
                                 &cached)) {
        return nullptr;
    }
    if (!cached) {
        HintRecordsAhead(reader, offset);
        if (!ReadExactly(reader->file, offset, reader->record, sizeof reader->record)) {
            return nullptr;
        }
    } else if (got != sizeof reader->record) {
        return nullptr;
    }
    if (offset < reader->hintedEnd) {
        ForgetRecordingRead(reader->file, offset, sizeof reader->record);
    }
    return reader->record;
}

}  // namespace

bool OpenRecordingReader(RecordingReader* reader, const char* path) {
    CloseRecordingReader(reader);
    reader->file = OpenRecordingFile(path);
    if (reader->file == kNoRecordingFile) {
        return false;
    }
    reader->span.resize(kSpanBytes);
    return true;
}

void CloseRecordingReader(RecordingReader* reader) {
    if (reader->file != kNoRecordingFile) {
        CloseRecordingFile(reader->file);
    }
    *reader = RecordingReader();
}

void FitReaderToSectors(RecordingReader* reader, uint32_t sectorBytes) {
    reader->refill = sectorBytes < kSmallSectorBytes ? kSpanBytes : kDirectBytes;
    reader->recordStride = sectorBytes >= kLoneRecordSectorBytes ? sectorBytes : 0;
    reader->hintedEnd = 0;
}

const uint8_t* ViewRecordingBytes(RecordingReader* reader, uint64_t offset, size_t bytes) {
    if (bytes > kSpanBytes) {
        return nullptr;
    }
    if (!Holds(*reader, offset, bytes) && !FillSpan(reader, offset, bytes)) {
        return nullptr;
    }
    return reader->span.data() + (offset - reader->start);
}

const uint8_t* ViewSectorRecord(RecordingReader* reader, uint64_t offset) {
    if (reader->recordStride == 0 || Holds(*reader, offset, kSectorRecordBytes)) {
        return ViewRecordingBytes(reader, offset, kSectorRecordBytes);
    }
    return ReadLoneRecord(reader, offset);
}

bool CopyRecordingBytes(RecordingReader* reader, uint64_t offset, void* data, size_t bytes) {
    if (!Holds(*reader, offset, bytes) && bytes >= kDirectBytes) {
        return ReadExactly(reader->file, offset, data, bytes);
    }
    const uint8_t* from = ViewRecordingBytes(reader, offset, bytes);
    if (from == nullptr) {
        return false;
    }
    std::memcpy(data, from, bytes);
    return true;
}
