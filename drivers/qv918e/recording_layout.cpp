#include "recording_layout.h"

#include <algorithm>

uint32_t ValuesPerSector(const RecordingHeader& header) {
    return (header.sectorSize - kSectorRecordBytes) / kSampleBytes;
}

uint64_t SampleCapacity(const RecordingHeader& header) {
    return uint64_t{header.sectorCount} * ValuesPerSector(header);
}

uint64_t SlotOffset(const RecordingHeader& header, uint32_t slot) {
    return kHeaderBytes + uint64_t{slot} * header.sectorSize;
}

uint64_t RecordingEnd(const RecordingHeader& header) {
    return SlotOffset(header, 0) + uint64_t{header.sectorCount} * header.sectorSize;
}

SampleCursor CursorAtSlot(const RecordingHeader& header, uint32_t slot) {
    SampleCursor cursor;
    cursor.slot = slot;
    const auto count = static_cast<uint64_t>(header.sampleCount);
    if (header.cycleMode != 0) {
        cursor.remaining = count;
    } else {
        const uint64_t before = uint64_t{slot} * ValuesPerSector(header);
        cursor.remaining = count > before ? count - before : 0;
    }
    return cursor;
}

uint32_t ContiguousValues(const RecordingHeader& header, const SampleCursor& cursor) {
    const uint32_t inSlot = ValuesPerSector(header) - cursor.valueInSlot;
    return static_cast<uint32_t>(std::min<uint64_t>(inSlot, cursor.remaining));
}

uint64_t CursorOffset(const RecordingHeader& header, const SampleCursor& cursor) {
    return SlotOffset(header, cursor.slot) + kSectorRecordBytes +
           uint64_t{cursor.valueInSlot} * kSampleBytes;
}

void AdvanceCursor(const RecordingHeader& header, SampleCursor* cursor, uint32_t values) {
    cursor->remaining -= values;
    cursor->valueInSlot += values;
    if (cursor->valueInSlot == ValuesPerSector(header)) {
        cursor->valueInSlot = 0;
        cursor->slot = cursor->slot + 1 == header.sectorCount ? 0 : cursor->slot + 1;
    }
}
