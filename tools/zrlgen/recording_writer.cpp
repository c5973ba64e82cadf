#include "recording_writer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "recording_format.h"
#include "sample_pattern.h"

namespace {

constexpr size_t kBlockBytes = size_t{4} << 20;

std::vector<uint8_t> HeaderBytes(const GeneratorSettings& settings, const RecordingPlan& plan) {
    std::vector<uint8_t> header(kHeaderBytes, 0);
    std::memcpy(header.data(), kRecordingMagic, sizeof kRecordingMagic);
    StoreLittleEndian(&header[kVersionOffset], kFormatVersion, 4);
    StoreLittleEndian(&header[kSectorSizeOffset], settings.sectorSize, 4);
    StoreLittleEndian(&header[kSectorCountOffset], plan.sectorCount, 4);
    StoreLittleEndian(&header[kCounterScaleOffset], plan.counterScale, 4);
    StoreLittleEndian(&header[kChannelCountOffset], static_cast<uint32_t>(settings.channelCount),
                      4);
    StoreLittleEndian(&header[kCycleModeOffset], settings.ring ? 1 : 0, 4);
    uint64_t frequencyBits = 0;
    std::memcpy(&frequencyBits, &settings.frequency, sizeof frequencyBits);
    StoreLittleEndian(&header[kFrequencyOffset], frequencyBits, 8);
    StoreLittleEndian(&header[kSampleCountOffset], static_cast<uint64_t>(plan.sampleCount), 8);
    StoreLittleEndian(&header[kStartTimeOffset], settings.startTime, 8);
    return header;
}

// One slot: the counters and values of the sector it holds, or all zeros.
void FillSlot(const GeneratorSettings& settings, const RecordingPlan& plan, uint32_t slot,
              uint8_t* at) {
    std::memset(at, 0, settings.sectorSize);
    const int64_t sector = SectorInSlot(plan, settings.ring, slot);
    if (sector < 0) {
        return;
    }
    const uint64_t first = static_cast<uint64_t>(sector) * plan.valuesPerSector;
    StoreLittleEndian(at, first / plan.counterScale, 8);
    StoreLittleEndian(at + kCounter1Offset, (first + plan.valuesPerSector) / plan.counterScale, 8);
    uint8_t* value = at + kSectorRecordBytes;
    for (uint64_t position = first;
         position < first + plan.valuesPerSector && position < settings.streamValues; ++position) {
        StoreLittleEndian(value, static_cast<uint32_t>(PatternValue(settings, position)), 4);
        value += kSampleBytes;
    }
}

bool WriteSlots(const GeneratorSettings& settings, const RecordingPlan& plan, std::FILE* file) {
    const size_t slotsPerBlock = kBlockBytes / settings.sectorSize;
    std::vector<uint8_t> block(slotsPerBlock * settings.sectorSize);
    for (uint32_t slot = 0; slot < plan.sectorCount;) {
        size_t used = 0;
        for (; used < block.size() && slot < plan.sectorCount; used += settings.sectorSize) {
            FillSlot(settings, plan, slot++, block.data() + used);
        }
        if (std::fwrite(block.data(), 1, used, file) != used) {
            return false;
        }
    }
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool WriteRecording(const GeneratorSettings& settings, const std::string& path,
                    std::string* error) {
    RecordingPlan plan;
    const char* invalid = nullptr;
    if (!PlanRecording(settings, &plan, &invalid)) {
        *error = invalid;
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    const std::vector<uint8_t> header = HeaderBytes(settings, plan);
    if (!file || std::fwrite(header.data(), 1, header.size(), file.get()) != header.size() ||
        !WriteSlots(settings, plan, file.get()) || std::fclose(file.release()) != 0) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}
