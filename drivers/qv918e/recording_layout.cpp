#include "recording_layout.h"

#include <algorithm>

uint32_t ValuesPerSector(const RecordingHeader& header) {
    return SamplesPerSector(header.sectorSize);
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

void AdvanceCursor(const RecordingHeader& header, SampleCursor* cursor, uint64_t values) {
    const uint32_t perSlot = ValuesPerSector(header);
    const uint64_t reached = cursor->valueInSlot + values;
    cursor->remaining -= values;
    cursor->valueInSlot = static_cast<uint32_t>(reached % perSlot);
    cursor->slot = static_cast<uint32_t>((cursor->slot + reached / perSlot) % header.sectorCount);
}
