#include "recording_writer.h"

#include <cstring>
#include <vector>

#include "process_guard.h"
#include "recording_format.h"
#include "sample_pattern.h"
#include "whole_file.h"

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

// "" when all `bytes` were written, else why not.
std::string WriteFailure(WholeFile& file, const uint8_t* data, size_t bytes) {
    return WriteWholeFile(file, data, static_cast<uint32_t>(bytes)).reason;
}

std::string SlotsWriteFailure(const GeneratorSettings& settings, const RecordingPlan& plan,
                              WholeFile& file) {
    const size_t slotsPerBlock = kBlockBytes / settings.sectorSize;
    std::vector<uint8_t> block(slotsPerBlock * settings.sectorSize);
    for (uint32_t slot = 0; slot < plan.sectorCount;) {
        size_t used = 0;
        for (; used < block.size() && slot < plan.sectorCount; used += settings.sectorSize) {
            FillSlot(settings, plan, slot++, block.data() + used);
        }
        std::string failure =
            Interrupted() ? "interrupted" : WriteFailure(file, block.data(), used);
        if (!failure.empty()) {
            return failure;
        }
    }
    return "";
}

bool IsRecordingStart(const uint8_t* start, size_t bytes) {
    return bytes == sizeof kRecordingMagic &&
           std::memcmp(start, kRecordingMagic, sizeof kRecordingMagic) == 0;
}

// Only an empty file or an earlier recording is replaced, so that a mistyped
// name costs the user no other file; a terminal or a disk never is.
ReplaceRule RecordingRule() {
    ReplaceRule rule;
    rule.startBytes = sizeof kRecordingMagic;
    rule.isFormatStart = IsRecordingStart;
    rule.otherFormat = "not a recording; left as it is";
    return rule;
}

// Why the recording could not be written whole under `path`, or "".
std::string RecordingWriteFailure(const GeneratorSettings& settings, const RecordingPlan& plan,
                                  const std::string& path) {
    WholeFile file;
    OutputStatus status = OpenWholeFile(path, RecordingRule(), &file);
    // While the new file exists, an interrupt ends the writing at the next
    // block, so that the file is removed first.
    DeferInterrupts();
    if (status.ok()) {
        status = StartWholeFile(&file);
    }
    std::string failure = status.reason;
    if (failure.empty()) {
        const std::vector<uint8_t> header = HeaderBytes(settings, plan);
        failure = WriteFailure(file, header.data(), header.size());
    }
    if (failure.empty()) {
        failure = SlotsWriteFailure(settings, plan, file);
    }
    if (failure.empty()) {
        failure = PlaceWholeFile(&file).reason;
    }
    DiscardWholeFile(&file);
    AllowInterrupts();
    return failure;
}

}  // namespace

bool WriteRecording(const GeneratorSettings& settings, const std::string& path,
                    std::string* error) {
    RecordingPlan plan;
    const char* invalid = nullptr;
    if (!PlanRecording(settings, &plan, &invalid)) {
        *error = invalid;
        return false;
    }
    const std::string failure = RecordingWriteFailure(settings, plan, path);
    if (!failure.empty()) {
        *error = path + ": " + failure;
        return false;
    }
    return true;
}
