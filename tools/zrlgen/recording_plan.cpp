#include <cmath>

#include "generator_settings.h"
#include "recording_format.h"

namespace {

static_assert(kMinSectorBytes == 32 && kMaxSectorBytes == 1048576 && kSampleBytes == 4,
              "the messages name the sector sizes of the format");

const char* CheckFormat(const GeneratorSettings& settings) {
    if (settings.channelCount < 1) {
        return "the channel count must be at least 1";
    }
    if (!std::isfinite(settings.frequency) || !(settings.frequency > 0)) {
        return "the frequency must be a finite number above 0";
    }
    if (!IsValidSectorSize(settings.sectorSize)) {
        return "the sector size must be a multiple of 4 from 32 to 1048576";
    }
    if (settings.startTime >= kStartTimeLimit) {
        return "the start time is out of range";
    }
    return nullptr;
}

uint64_t DivideRoundingUp(uint64_t value, uint64_t divisor) {
    return value / divisor + (value % divisor != 0 ? 1 : 0);
}

const char* PlanSectors(const GeneratorSettings& settings, RecordingPlan* plan) {
    const uint64_t perSector = plan->valuesPerSector;
    plan->sectorsWritten = DivideRoundingUp(settings.streamValues, perSector);
    uint64_t sectors = settings.sectorCount;
    if (sectors == 0 && !settings.ring) {
        sectors = plan->sectorsWritten;
    }
    if (sectors > UINT32_MAX) {
        return "the recording needs more than 4294967295 sectors";
    }
    plan->sectorCount = static_cast<uint32_t>(sectors);
    if (settings.ring && sectors == 0) {
        return "a ring recording needs --sectors";
    }
    if (!settings.ring && plan->sectorsWritten > sectors) {
        return "the samples do not fit in the sectors of a linear recording";
    }
    return nullptr;
}

// A wrapped ring holds the newest sector, however full, and N - 1 full ones.
int64_t HeldValues(const GeneratorSettings& settings, const RecordingPlan& plan) {
    const uint64_t perSector = plan.valuesPerSector;
    if (plan.sectorsWritten <= plan.sectorCount) {
        return static_cast<int64_t>(settings.streamValues);
    }
    const uint64_t inNewest = settings.streamValues - (plan.sectorsWritten - 1) * perSector;
    return static_cast<int64_t>((plan.sectorCount - uint64_t{1}) * perSector + inNewest);
}

}  // namespace

bool PlanRecording(const GeneratorSettings& settings, RecordingPlan* plan, const char** error) {
    *error = CheckFormat(settings);
    if (*error != nullptr) {
        return false;
    }
    plan->valuesPerSector = SamplesPerSector(settings.sectorSize);
    plan->counterScale = settings.counterScale != 0 ? settings.counterScale : plan->valuesPerSector;
    if (!ScaleDividesSector(plan->counterScale, settings.sectorSize)) {
        // Counters would round the sectors' positions down, and a reader
        // would start a ring's data in the middle of a frame.
        *error = "the counter scale must divide the values of one sector";
        return false;
    }
    if (settings.streamValues > (uint64_t{1} << 62)) {
        *error = "the sample count is too large";
        return false;
    }
    *error = PlanSectors(settings, plan);
    if (*error != nullptr) {
        return false;
    }
    plan->sampleCount = HeldValues(settings, *plan);
    return true;
}

int64_t SectorInSlot(const RecordingPlan& plan, bool ring, uint32_t slot) {
    if (slot >= plan.sectorsWritten) {
        return -1;
    }
    if (!ring || plan.sectorsWritten <= plan.sectorCount) {
        return slot;
    }
    const uint64_t newest = plan.sectorsWritten - 1;
    return static_cast<int64_t>(newest - (newest - slot) % plan.sectorCount);
}
