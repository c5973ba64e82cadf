/*
 * Turns a file's leading bytes into a RecordingHeader, or refuses them. ParseRecordingHeader
 * checks the magic, version and reserved bytes first, since the field offsets mean nothing in
 * another format. It then decodes into a local copy and range-checks that, so the caller's header
 * changes only on success.
 */
#include "recording_header.h"

#include <cmath>
#include <cstring>

#include "recording_layout.h"

namespace {

bool ReservedBytesAreZero(const uint8_t* bytes) {
    for (size_t i = kReservedOffset; i < kHeaderBytes; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

RecordingHeader DecodeFields(const uint8_t* bytes) {
    RecordingHeader header;
    header.sectorSize = LoadU32(bytes + kSectorSizeOffset);
    header.sectorCount = LoadU32(bytes + kSectorCountOffset);
    header.counterScale = LoadU32(bytes + kCounterScaleOffset);
    header.channelCount = static_cast<int32_t>(LoadU32(bytes + kChannelCountOffset));
    header.cycleMode = LoadU32(bytes + kCycleModeOffset);
    const uint64_t frequencyBits = LoadU64(bytes + kFrequencyOffset);
    // Copies the bit pattern; a cast would convert the integer's numeric value instead.
    std::memcpy(&header.frequency, &frequencyBits, sizeof header.frequency);
    header.sampleCount = LoadI64(bytes + kSampleCountOffset);
    header.startTime = LoadU64(bytes + kStartTimeOffset);
    return header;
}

bool FieldsInRange(const RecordingHeader& header, uint64_t fileSize) {
    // Checked first, because the capacity and end computed below depend on a valid sector size.
    if (!IsValidSectorSize(header.sectorSize)) {
        return false;
    }
    if (header.channelCount < 1 || !std::isfinite(header.frequency) || !(header.frequency > 0)) {
        return false;
    }
    // Ten sectors of 512 bytes hold 124 samples each, so a count above 1240 is refused. The sign
    // test must precede the cast, which would turn a negative count into a huge one.
    if (header.sampleCount < 0 ||
        static_cast<uint64_t>(header.sampleCount) > SampleCapacity(header)) {
        return false;
    }
    return header.startTime < kStartTimeLimit && fileSize >= RecordingEnd(header);
}

}  // namespace

bool ParseRecordingHeader(const uint8_t* bytes, uint64_t fileSize, RecordingHeader* header) {
    if (fileSize < kHeaderBytes ||
        std::memcmp(bytes, kRecordingMagic, sizeof kRecordingMagic) != 0 ||
        LoadU32(bytes + kVersionOffset) != kFormatVersion || !ReservedBytesAreZero(bytes)) {
        return false;
    }
    const RecordingHeader decoded = DecodeFields(bytes);
    if (!FieldsInRange(decoded, fileSize)) {
        return false;
    }
    *header = decoded;
    return true;
}
