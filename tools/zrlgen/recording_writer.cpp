#include "recording_writer.h"

#include <cstring>
#include <vector>

#include "file.h"
#include "recording_format.h"
#include "sample_pattern.h"
#include "system_error.h"

namespace {

constexpr size_t kBlockBytes = size_t{4} << 20;
constexpr char kInUse[] = "being written by another run";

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

// The system's words for the error of the call that just failed.
std::string LastErrorText() {
    return SystemErrorText(LastSystemError());
}

// "" when all `bytes` were written, else why not.
std::string WriteFailure(OutputHandle file, const uint8_t* data, size_t bytes) {
    const auto size = static_cast<uint32_t>(bytes);
    return WriteToFile(file, data, size) == size ? "" : LastErrorText();
}

std::string SlotsWriteFailure(const GeneratorSettings& settings, const RecordingPlan& plan,
                              OutputHandle file) {
    const size_t slotsPerBlock = kBlockBytes / settings.sectorSize;
    std::vector<uint8_t> block(slotsPerBlock * settings.sectorSize);
    for (uint32_t slot = 0; slot < plan.sectorCount;) {
        size_t used = 0;
        for (; used < block.size() && slot < plan.sectorCount; used += settings.sectorSize) {
            FillSlot(settings, plan, slot++, block.data() + used);
        }
        std::string failure = WriteFailure(file, block.data(), used);
        if (!failure.empty()) {
            return failure;
        }
    }
    return "";
}

// Only an empty file or an earlier recording is replaced, so that a mistyped
// name costs the user no other file; all is checked on the open file, so
// that no other file can take its place between the check and the write. A
// device or pipe takes the recording as a stream. "" when the recording may
// be written, else why not, the file left as it was.
std::string ReplaceRefusal(OutputHandle file) {
    if (!IsRegularFile(file)) {
        return "";
    }
    if (!LockForThisRun(file)) {
        return kInUse;
    }
    uint8_t start[sizeof kRecordingMagic];
    const int64_t got = ReadFileStart(file, start, sizeof start);
    if (got < 0) {
        return LastErrorText();
    }
    if (got == 0) {
        return "";
    }
    if (got < static_cast<int64_t>(sizeof start) ||
        std::memcmp(start, kRecordingMagic, sizeof start) != 0) {
        return "not a recording; left as it is";
    }
    return TruncateFile(file) ? "" : LastErrorText();
}

// Why the recording could not be written to the open file, or "".
std::string RecordingWriteFailure(const GeneratorSettings& settings, const RecordingPlan& plan,
                                  OutputHandle file) {
    std::string failure = ReplaceRefusal(file);
    if (failure.empty()) {
        const std::vector<uint8_t> header = HeaderBytes(settings, plan);
        failure = WriteFailure(file, header.data(), header.size());
    }
    if (failure.empty()) {
        failure = SlotsWriteFailure(settings, plan, file);
    }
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
    OpenRefusal refusal = OpenRefusal::kNone;
    const OutputHandle file = OpenOutputFile(path.c_str(), &refusal);
    if (file == kNoFile) {
        *error = path + ": " +
                 (refusal == OpenRefusal::kNone ? LastErrorText() : OpenRefusalText(refusal));
        return false;
    }
    std::string failure = RecordingWriteFailure(settings, plan, file);
    if (!CloseFile(file) && failure.empty()) {
        failure = LastErrorText();
    }
    if (!failure.empty()) {
        *error = path + ": " + failure;
        return false;
    }
    return true;
}
