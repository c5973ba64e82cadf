// A scan of large sectors reads their records and nothing else: counted by
// the system, as the bytes this process read while the device scanned.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "device_reading.h"
#include "qv918e_device.h"
#include "recording_builder.h"
#include "recording_format.h"
#include "test_support.h"

namespace {

// What this process has read so far through read calls, or -1 where the
// system does not count it (no /proc/self/io).
int64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return static_cast<int64_t>(value);
        }
    }
    return -1;
}

// Out of the page cache, as a recording no one has read since it was
// written, so that the scan's reads wait for the disk or ask ahead.
bool Evict(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool evicted =
        fd >= 0 && fdatasync(fd) == 0 && posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return evicted;
}

TEST(RecordScan, ReadsNoSamplesOfLargeSectors) {
    constexpr uint32_t kSectors = 64;
    TestRecording ring;
    ring.sectorSize = 65536;
    ring.cycleMode = 1;
    for (uint32_t slot = 0; slot < kSectors; ++slot) {
        const int64_t sector = (slot + 20) % kSectors;  // the oldest in slot 44
        ring.sectors.push_back({sector, sector + 1, {}});
    }
    TempDir dir;
    const std::string path = dir.File("ring.zrl");
    WriteFileBytes(path, BuildRecording(ring));
    if (BytesReadSoFar() < 0) {
        GTEST_SKIP() << "this system does not count a process's reads";
    }
    for (const bool cold : {false, true}) {
        SCOPED_TRACE(cold ? "cold" : "warm");
        ASSERT_TRUE(!cold || Evict(path));
        Qv918eDevice device;
        ASSERT_EQ(device.Open(path.c_str()), 1);
        const int64_t before = BytesReadSoFar();
        EXPECT_EQ(FindOldestSlot(&device, kSectors), 44U);
        const int64_t scanned = BytesReadSoFar() - before;
        // The records, and the first look at the count itself, which the
        // system adds after it wrote it out: far less than a sector's samples.
        EXPECT_GE(scanned, int64_t{kSectors} * kSectorRecordBytes);
        EXPECT_LE(scanned, int64_t{kSectors} * kSectorRecordBytes + 4096);
    }
}

}  // namespace
