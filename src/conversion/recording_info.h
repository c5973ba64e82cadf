// What a run learns from the device about its recording.
#ifndef ZRL2VOLT_CONVERSION_RECORDING_INFO_H_
#define ZRL2VOLT_CONVERSION_RECORDING_INFO_H_

#include <cstdint>

#include "system_time.h"

// The presets stand wherever the driver writes nothing.
struct RecordingInfo {
    uint32_t counterScale = 0;
    int32_t channelCount = 1;
    double frequency = 1000.0;  // Hz per channel
    int64_t sampleCount = 0;    // over all channels
    uint32_t sectorCount = 0;
    int32_t cycleMode = 0;  // non-zero: a ring buffer
    FILETIME startFileTime = {0, 0};
    SYSTEMTIME startSystemTime = {0, 0, 0, 0, 0, 0, 0, 0};
};

#endif  // ZRL2VOLT_CONVERSION_RECORDING_INFO_H_
