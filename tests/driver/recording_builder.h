// Recordings written field by field from the format's table, without any of
// the driver's or the generator's code but the header of the format's
// constants, so that a test shows that a file made by another program reads
// as it should.
#ifndef ZRL2VOLT_TESTS_DRIVER_RECORDING_BUILDER_H_
#define ZRL2VOLT_TESTS_DRIVER_RECORDING_BUILDER_H_

#include <cstdint>
#include <string>
#include <vector>

struct TestSector {
    int64_t counter0 = 0;
    int64_t counter1 = 0;
    std::vector<int32_t> values;  // padded with zeros to the sector's size
};

struct TestRecording {
    std::string magic = "ZRLSDREC";
    uint32_t version = 1;
    uint32_t sectorSize = 48;  // 8 values a sector
    uint32_t counterScale = 8;
    int32_t channelCount = 2;
    uint32_t cycleMode = 0;
    double frequency = 250.0;
    int64_t sampleCount = 0;
    uint64_t startTime = 0;
    std::vector<TestSector> sectors;  // the header's sector count is their number
};

std::string BuildRecording(const TestRecording& recording);

// Byte `offset` onward overwritten with the `size` low bytes of `value`, little-endian.
void PutLittleEndian(std::string* bytes, size_t offset, uint64_t value, int size);

#endif  // ZRL2VOLT_TESTS_DRIVER_RECORDING_BUILDER_H_
