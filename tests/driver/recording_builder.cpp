/*
 * Builds a recording as a string: a 512-byte header, then one block of sectorSize bytes for each
 * sector. Both start as zeros, so bytes that no field covers stay zero. BuildRecording stores its
 * numbers through PutLittleEndian, which gives the same bytes on any host.
 */
#include "recording_builder.h"

#include <cstring>

// Overwrites and never extends, so offset + size must lie within the string, and size is at most
// 8. The value 0x0102 with size 2 becomes 02 01.
void PutLittleEndian(std::string* bytes, size_t offset, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        (*bytes)[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::string BuildRecording(const TestRecording& r) {
    std::string bytes(512, '\0');
    bytes.replace(0, 8, r.magic.substr(0, 8));
    PutLittleEndian(&bytes, 8, r.version, 4);
    PutLittleEndian(&bytes, 12, r.sectorSize, 4);
    PutLittleEndian(&bytes, 16, r.sectors.size(), 4);
    PutLittleEndian(&bytes, 20, r.counterScale, 4);
    PutLittleEndian(&bytes, 24, static_cast<uint32_t>(r.channelCount), 4);
    PutLittleEndian(&bytes, 28, r.cycleMode, 4);
    uint64_t frequency = 0;
    std::memcpy(&frequency, &r.frequency, 8);
    PutLittleEndian(&bytes, 32, frequency, 8);
    PutLittleEndian(&bytes, 40, static_cast<uint64_t>(r.sampleCount), 8);
    PutLittleEndian(&bytes, 48, r.startTime, 8);
    for (const TestSector& sector : r.sectors) {
        std::string data(r.sectorSize, '\0');
        PutLittleEndian(&data, 0, static_cast<uint64_t>(sector.counter0), 8);
        PutLittleEndian(&data, 8, static_cast<uint64_t>(sector.counter1), 8);
        for (size_t i = 0; i < sector.values.size(); ++i) {
            PutLittleEndian(&data, 16 + 4 * i, static_cast<uint32_t>(sector.values[i]), 4);
        }
        bytes += data;
    }
    return bytes;
}
