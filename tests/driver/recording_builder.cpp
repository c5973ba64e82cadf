#include "recording_builder.h"

#include <cstring>

#include "recording_format.h"

// Overwrites and never extends, so offset + size must lie within the string, and size is at most
// 8. The value 0x0102 with size 2 becomes 02 01.
void PutLittleEndian(std::string* bytes, size_t offset, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        (*bytes)[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::string BuildRecording(const TestRecording& r) {
    std::string bytes(kHeaderBytes, '\0');
    bytes.replace(0, sizeof kRecordingMagic, r.magic.substr(0, sizeof kRecordingMagic));
    PutLittleEndian(&bytes, kVersionOffset, r.version, 4);
    PutLittleEndian(&bytes, kSectorSizeOffset, r.sectorSize, 4);
    PutLittleEndian(&bytes, kSectorCountOffset, r.sectors.size(), 4);
    PutLittleEndian(&bytes, kCounterScaleOffset, r.counterScale, 4);
    PutLittleEndian(&bytes, kChannelCountOffset, static_cast<uint32_t>(r.channelCount), 4);
    PutLittleEndian(&bytes, kCycleModeOffset, r.cycleMode, 4);
    uint64_t frequency = 0;
    std::memcpy(&frequency, &r.frequency, 8);
    PutLittleEndian(&bytes, kFrequencyOffset, frequency, 8);
    PutLittleEndian(&bytes, kSampleCountOffset, static_cast<uint64_t>(r.sampleCount), 8);
    PutLittleEndian(&bytes, kStartTimeOffset, r.startTime, 8);
    for (const TestSector& sector : r.sectors) {
        std::string data(r.sectorSize, '\0');
        PutLittleEndian(&data, 0, static_cast<uint64_t>(sector.counter0), 8);
        PutLittleEndian(&data, kCounter1Offset, static_cast<uint64_t>(sector.counter1), 8);
        for (size_t i = 0; i < sector.values.size(); ++i) {
            PutLittleEndian(&data, kSectorRecordBytes + kSampleBytes * i,
                            static_cast<uint32_t>(sector.values[i]), 4);
        }
        bytes += data;
    }
    return bytes;
}
