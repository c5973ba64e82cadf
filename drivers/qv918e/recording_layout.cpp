/*
 * Derives sample capacity, file end and read positions from the header, widening to 64 bits before
 * multiplying because the products can exceed 32.
 */
#include "recording_layout.h"

uint64_t SampleCapacity(const RecordingHeader& header) {
    return uint64_t{header.sectorCount} * ValuesPerSector(header);
}

uint64_t RecordingEnd(const RecordingHeader& header) {
    return SlotOffset(header, 0) + uint64_t{header.sectorCount} * header.sectorSize;
}

SampleCursor CursorAtSlot(const RecordingHeader& header, uint32_t slot) {
    SampleCursor cursor;
    cursor.slot = slot;
    const auto count = static_cast<uint64_t>(header.sampleCount);
    if (header.cycleMode != 0) {
        // In a ring the full count remains from whichever slot reading starts.
        cursor.remaining = count;
    } else {
        const uint64_t before = uint64_t{slot} * ValuesPerSector(header);
        // With 300 samples, 124 per sector, slot 2 leaves 52 and slot 3 none.
        cursor.remaining = count > before ? count - before : 0;
    }
    return cursor;
}
