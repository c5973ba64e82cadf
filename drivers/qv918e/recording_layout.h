// Where sectors and samples lie in a recording file, and the order in which
// the sample reader walks the slots.
#ifndef QV918E_RECORDING_LAYOUT_H_
#define QV918E_RECORDING_LAYOUT_H_

#include <cstdint>

#include "recording_header.h"

// P: the samples one sector holds.
inline uint32_t ValuesPerSector(const RecordingHeader& header) {
    return SamplesPerSector(header.sectorSize);
}

// N × P: the most samples the sectors can hold.
uint64_t SampleCapacity(const RecordingHeader& header);

inline uint64_t SlotOffset(const RecordingHeader& header, uint32_t slot) {
    return kHeaderBytes + uint64_t{slot} * header.sectorSize;
}

// The first byte after the last sector.
uint64_t RecordingEnd(const RecordingHeader& header);

// The sample reader's place: a value within a slot and what is left to deliver.
struct SampleCursor {
    uint32_t slot = 0;
    uint32_t valueInSlot = 0;
    uint64_t remaining = 0;
};

// The reader at the first value of `slot` (below the sector count): a
// linear recording ends with its sample count, a ring delivers the whole
// sample count from there, wrapping past the last slot.
SampleCursor CursorAtSlot(const RecordingHeader& header, uint32_t slot);

// Every read steps the cursor sector by sector: inline, so that it stays in
// registers over a read's sectors.

// The values that lie one after the other in the file from the cursor on.
inline uint32_t ContiguousValues(const RecordingHeader& header, const SampleCursor& cursor) {
    const uint32_t inSlot = ValuesPerSector(header) - cursor.valueInSlot;
    return inSlot < cursor.remaining ? inSlot : static_cast<uint32_t>(cursor.remaining);
}

inline uint64_t CursorOffset(const RecordingHeader& header, const SampleCursor& cursor) {
    return SlotOffset(header, cursor.slot) + kSectorRecordBytes +
           uint64_t{cursor.valueInSlot} * kSampleBytes;
}

// Moves on by `values`, at most the contiguous ones, to the next slot when
// they were the last of this one.
inline void StepCursor(const RecordingHeader& header, SampleCursor* cursor, uint32_t values) {
    cursor->remaining -= values;
    cursor->valueInSlot += values;
    if (cursor->valueInSlot == ValuesPerSector(header)) {
        cursor->valueInSlot = 0;
        cursor->slot = cursor->slot + 1 == header.sectorCount ? 0 : cursor->slot + 1;
    }
}

#endif  // QV918E_RECORDING_LAYOUT_H_
