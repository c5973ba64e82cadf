// The QV918E driver on a file of any bytes: Open, every property, all sector
// records, then all samples from several sectors on. What it delivers stays
// within what it was asked and what the recording says it holds.
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "block_values.h"
#include "fuzz_check.h"
#include "qv918e_device.h"
#include "scratch_file.h"

namespace {

// Read as the tool reads, a block at a time.
constexpr int kBlock = kBlockValues;

uint32_t ReadAllRecords(Qv918eDevice& device, uint32_t sectorCount) {
    device.Seek(0, kSeekSectorInfo);
    SectorInfo records[3];
    uint32_t read = 0;
    for (int result = 1; result > 0;) {
        result = device.ReadSectorInfo(3, records);
        FUZZ_CHECK(result <= 3);
        read += result > 0 ? static_cast<uint32_t>(result) : 0;
    }
    FUZZ_CHECK(read <= sectorCount);
    return read;
}

void ReadAllSamples(Qv918eDevice& device, uint32_t sector, int64_t sampleCount,
                    std::vector<int32_t>& buffer) {
    device.Seek(sector, kSeekSamples);
    int64_t total = 0;
    for (int result = kBlock; result == kBlock;) {
        result = device.ReadSamples(kAllChannels, buffer.data(), kBlock);
        FUZZ_CHECK(result >= -1 && result <= kBlock);
        total += result > 0 ? result : 0;
        FUZZ_CHECK(total <= sampleCount);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchPath("recording.zrl");
    static std::vector<int32_t> buffer(kBlock);
    WriteScratch(path, data, size);
    Qv918eDevice device;
    if (device.Open(path.c_str()) > 0) {
        uint8_t value[16];
        for (int id = 0; id <= 10; ++id) {
            device.GetProperty(id, value);
        }
        uint32_t sectorCount = 0;
        int64_t sampleCount = 0;
        device.GetProperty(kPropertySectorCount, &sectorCount);
        device.GetProperty(kPropertySampleCount, &sampleCount);
        ReadAllRecords(device, sectorCount);
        for (const uint32_t sector : {0U, sectorCount / 2, sectorCount - 1, sectorCount}) {
            ReadAllSamples(device, sector, sampleCount, buffer);
        }
        FUZZ_CHECK(device.Close() == 1);
    }
    unlink(path.c_str());
    return 0;
}
