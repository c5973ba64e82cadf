#include "recording_header.h"

#include <cmath>
#include <cstring>

#include "recording_layout.h"

namespace {

constexpr char kMagic[8] = {'Z', 'R', 'L', 'S', 'D', 'R', 'E', 'C'};
constexpr size_t kReservedOffset = 56;

// Little-endian whatever the host's byte order.
uint64_t LoadLittleEndian(const uint8_t* bytes, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

uint32_t LoadU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(LoadLittleEndian(bytes, 4));
}

uint64_t LoadU64(const uint8_t* bytes) {
    return LoadLittleEndian(bytes, 8);
}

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
    header.sectorSize = LoadU32(bytes + 12);
    header.sectorCount = LoadU32(bytes + 16);
    header.counterScale = LoadU32(bytes + 20);
    header.channelCount = static_cast<int32_t>(LoadU32(bytes + 24));
    header.cycleMode = LoadU32(bytes + 28);
    const uint64_t frequencyBits = LoadU64(bytes + 32);
    std::memcpy(&header.frequency, &frequencyBits, sizeof header.frequency);
    header.sampleCount = static_cast<int64_t>(LoadU64(bytes + 40));
    header.startTime = LoadU64(bytes + 48);
    return header;
}

bool FieldsInRange(const RecordingHeader& header, uint64_t fileSize) {
    const uint32_t sectorSize = header.sectorSize;
    if (sectorSize % 4 != 0 || sectorSize < kMinSectorBytes || sectorSize > kMaxSectorBytes) {
        return false;
    }
    if (header.channelCount < 1 || !std::isfinite(header.frequency) || !(header.frequency > 0)) {
        return false;
    }
    if (header.sampleCount < 0 ||
        static_cast<uint64_t>(header.sampleCount) > SampleCapacity(header)) {
        return false;
    }
    return header.startTime < (uint64_t{1} << 63) && fileSize >= RecordingEnd(header);
}

}  // namespace

bool ParseRecordingHeader(const uint8_t* bytes, uint64_t fileSize, RecordingHeader* header) {
    if (fileSize < kHeaderBytes || std::memcmp(bytes, kMagic, sizeof kMagic) != 0 ||
        LoadU32(bytes + 8) != kFormatVersion || !ReservedBytesAreZero(bytes)) {
        return false;
    }
    const RecordingHeader decoded = DecodeFields(bytes);
    if (!FieldsInRange(decoded, fileSize)) {
        return false;
    }
    *header = decoded;
    return true;
}
