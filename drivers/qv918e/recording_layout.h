// Where sectors and samples lie in a recording file, and the order in which
// the sample reader walks the slots.
#ifndef QV918E_RECORDING_LAYOUT_H_
#define QV918E_RECORDING_LAYOUT_H_

#include <cstdint>

#include "recording_header.h"

// P: the samples one sector holds.
uint32_t ValuesPerSector(const RecordingHeader& header);
// N × P: the most samples the sectors can hold.
uint64_t SampleCapacity(const RecordingHeader& header);
uint64_t SlotOffset(const RecordingHeader& header, uint32_t slot);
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

// The values that lie one after the other in the file from the cursor on.
uint32_t ContiguousValues(const RecordingHeader& header, const SampleCursor& cursor);
uint64_t CursorOffset(const RecordingHeader& header, const SampleCursor& cursor);
// Moves on by `values`, at most what remains, slot after slot.
void AdvanceCursor(const RecordingHeader& header, SampleCursor* cursor, uint64_t values);

#endif  // QV918E_RECORDING_LAYOUT_H_
