// What zrlgen is asked to write, and the recording that follows from it.
#ifndef ZRLGEN_GENERATOR_SETTINGS_H_
#define ZRLGEN_GENERATOR_SETTINGS_H_

#include <cstdint>

enum class SamplePattern { kRamp, kSine };

struct GeneratorSettings {
    int32_t channelCount = 4;
    double frequency = 1000.0;
    uint64_t startTime = 0;     // FILETIME of the stream's first value
    uint64_t streamValues = 0;  // all the device wrote, all channels
    uint32_t sectorSize = 4096;
    uint32_t sectorCount = 0;  // 0: as many as the stream needs (linear mode)
    bool ring = false;
    uint32_t counterScale = 0;  // 0: the values of one sector
    SamplePattern pattern = SamplePattern::kRamp;
};

// The recording's shape, worked out once from the settings.
struct RecordingPlan {
    uint32_t valuesPerSector = 0;  // P
    uint32_t sectorCount = 0;      // N
    uint32_t counterScale = 0;
    uint64_t sectorsWritten = 0;  // sequence numbers 0 .. sectorsWritten - 1
    int64_t sampleCount = 0;      // the values the file still holds
};

// False, with `error` saying why, when the settings make no valid recording.
bool PlanRecording(const GeneratorSettings& settings, RecordingPlan* plan, const char** error);

// The sequence number of the sector in `slot`, or -1 for a slot never written.
int64_t SectorInSlot(const RecordingPlan& plan, bool ring, uint32_t slot);

#endif  // ZRLGEN_GENERATOR_SETTINGS_H_
