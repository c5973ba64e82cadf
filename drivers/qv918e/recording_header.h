// The header of a recording file and the checks that make a file a recording.
#ifndef QV918E_RECORDING_HEADER_H_
#define QV918E_RECORDING_HEADER_H_

#include <cstdint>

#include "recording_format.h"

struct RecordingHeader {
    uint32_t sectorSize = 0;
    uint32_t sectorCount = 0;
    uint32_t counterScale = 0;
    int32_t channelCount = 0;
    uint32_t cycleMode = 0;  // 0 linear, anything else a ring over the sectors
    double frequency = 0.0;
    int64_t sampleCount = 0;
    uint64_t startTime = 0;  // FILETIME: 100 ns since 1601-01-01 UTC
};

// Fills `header` from the first kHeaderBytes of a file of `fileSize` bytes;
// false, with `header` left as it was, unless every field is in range and
// the file is long enough for all its sectors.
bool ParseRecordingHeader(const uint8_t* bytes, uint64_t fileSize, RecordingHeader* header);

#endif  // QV918E_RECORDING_HEADER_H_
