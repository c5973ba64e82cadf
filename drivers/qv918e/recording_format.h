// The recording file's format, version 1: what the driver reads and zrlgen
// writes. docs/zrl-format.md describes it for other programs.
#ifndef QV918E_RECORDING_FORMAT_H_
#define QV918E_RECORDING_FORMAT_H_

#include <cstddef>
#include <cstdint>

constexpr char kRecordingMagic[8] = {'Z', 'R', 'L', 'S', 'D', 'R', 'E', 'C'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderBytes = 512;

// Where the header's fields start; after the magic each is little-endian.
constexpr size_t kVersionOffset = 8;        // unsigned 32-bit
constexpr size_t kSectorSizeOffset = 12;    // unsigned 32-bit
constexpr size_t kSectorCountOffset = 16;   // unsigned 32-bit
constexpr size_t kCounterScaleOffset = 20;  // unsigned 32-bit
constexpr size_t kChannelCountOffset = 24;  // signed 32-bit
constexpr size_t kCycleModeOffset = 28;     // unsigned 32-bit, 0 linear
constexpr size_t kFrequencyOffset = 32;     // IEEE double
constexpr size_t kSampleCountOffset = 40;   // signed 64-bit
constexpr size_t kStartTimeOffset = 48;     // FILETIME, 64-bit
constexpr size_t kReservedOffset = 56;      // zeros up to kHeaderBytes

// A sector: its record, counter0 and counter1, signed 64-bit each, then
// its samples.
constexpr uint32_t kSectorRecordBytes = 16;
constexpr size_t kCounter1Offset = 8;
constexpr uint32_t kSampleBytes = 4;
constexpr uint32_t kMinSectorBytes = 32;
constexpr uint32_t kMaxSectorBytes = 1048576;
// Start times from here on have no FILETIME of the platform's.
constexpr uint64_t kStartTimeLimit = uint64_t{1} << 63;

constexpr bool IsValidSectorSize(uint32_t bytes) {
    return bytes % kSampleBytes == 0 && bytes >= kMinSectorBytes && bytes <= kMaxSectorBytes;
}

// The samples that one sector of a valid size holds.
constexpr uint32_t SamplesPerSector(uint32_t sectorBytes) {
    return (sectorBytes - kSectorRecordBytes) / kSampleBytes;
}

// A counter times the scale is the stream position of its sector's first
// value only where the scale divides the values of a sector. The driver
// reads recordings made with any scale; what writes them keeps to this.
constexpr bool ScaleDividesSector(uint32_t counterScale, uint32_t sectorBytes) {
    return counterScale != 0 && SamplesPerSector(sectorBytes) % counterScale == 0;
}

// The `size` bytes from `bytes` on as an unsigned number, whatever the
// host's byte order.
inline uint64_t LoadLittleEndian(const uint8_t* bytes, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

inline void StoreLittleEndian(uint8_t* bytes, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

inline uint32_t LoadU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(LoadLittleEndian(bytes, 4));
}

inline uint64_t LoadU64(const uint8_t* bytes) {
    return LoadLittleEndian(bytes, 8);
}

inline int64_t LoadI64(const uint8_t* bytes) {
    return static_cast<int64_t>(LoadU64(bytes));
}

#endif  // QV918E_RECORDING_FORMAT_H_
