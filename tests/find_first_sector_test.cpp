#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_device.h"
#include "file_time.h"
#include "find_first_sector.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr uint64_t kStart = 130000000000000000ULL;

RecordingInfo RingInfo(uint32_t sectorCount) {
    RecordingInfo info;
    info.cycleMode = 1;
    info.sectorCount = sectorCount;
    info.counterScale = 4;
    info.channelCount = 1;
    info.frequency = 1000.0;
    info.startFileTime = U64ToFileTime(kStart);
    return info;
}

struct Scan {
    uint32_t sector;
    int64_t shift;
    size_t reads;
    std::string output;
};

Scan RunScan(FakeDevice& device, const RecordingInfo& info) {
    CaptureStdout();
    const DataStart start = FindFirstSector(&device, info, ScanLines::kShown);
    Scan scan{start.sector, static_cast<int64_t>(FileTimeToU64(start.startTime) - kStart),
              device.sectorReads, GetCapturedStdout()};
    EXPECT_EQ(FileTimeToU64(info.startFileTime), kStart)
        << "the facts stay as the driver gave them";
    EXPECT_EQ(device.seeks, (std::vector<std::pair<uint32_t, int>>{{0, kSeekSectorInfo}}));
    return scan;
}

TEST(FindFirstSector, TakesTheSectorWithTheSmallestCounter) {
    struct Case {
        const char* what;
        std::vector<SectorInfo> sectors;
        uint32_t sectorCount;
        uint32_t sector;
        int64_t shift;  // 100 ns units: counter x 4 samples at 1000 Hz
        size_t reads;
        const char* found;
    };
    // In the wrapped ring the smallest counter is 1, in sector 2: 4 samples at 1000 Hz are 4 ms,
    // or 40000 units. In the second case {9, 9} is the third record read and stops the scan, so
    // the 1 in sector 3 is not seen and the 5 in sector 0 gives 200000.
    const Case cases[] = {
        {"ring wrapped", {{5, 6}, {7, 8}, {1, 2}, {3, 4}}, 4, 2, 40000, 4, "Sector = 2, 1 "},
        {"equal counters end the scan before that sector",
         {{5, 6}, {7, 8}, {9, 9}, {1, 2}},
         4,
         0,
         200000,
         3,
         "Sector = 0, 5 "},
        {"never more records than sectors",
         {{5, 6}, {7, 8}, {1, 2}},
         2,
         0,
         200000,
         2,
         "Sector = 0, 5 "},
        {"a tie keeps the earlier sector", {{3, 4}, {3, 5}}, 2, 0, 120000, 2, "Sector = 0, 3 "},
        {"counter1 is looked at too", {{9, 2}, {3, 4}}, 2, 0, 80000, 2, "Sector = 0, 2 "},
        {"a negative counter moves the start back", {{-1, 0}}, 1, 0, -40000, 1, "Sector = 0, -1 "},
    };
    for (const Case& c : cases) {
        FakeDevice device;
        device.sectors = c.sectors;
        const Scan scan = RunScan(device, RingInfo(c.sectorCount));
        EXPECT_EQ(scan.sector, c.sector) << c.what;
        EXPECT_EQ(scan.shift, c.shift) << c.what;
        EXPECT_EQ(scan.reads, c.reads) << c.what;
        EXPECT_NE(scan.output.find(std::string("\n First sector Found! ") + c.found + "\n"),
                  std::string::npos)
            << c.what << ": " << scan.output;
    }
}

TEST(FindFirstSector, PrintsProgressEvery128Sectors) {
    FakeDevice device;
    for (int64_t i = 0; i < 300; ++i) {
        device.sectors.push_back({i + 10, i + 11});
    }
    const Scan scan = RunScan(device, RingInfo(300));
    EXPECT_EQ(scan.output,
              "\r Scan = 0 sec.      \r Scan = 128 sec.      \r Scan = 256 sec.      "
              "\n First sector Found! Sector = 0, 10 \n");
}

TEST(FindFirstSector, LinearRecordingReadsNoRecordAndPrintsNothing) {
    FakeDevice device;
    device.sectors = {{5, 6}, {1, 2}};
    RecordingInfo info = RingInfo(2);
    info.cycleMode = 0;
    const Scan scan = RunScan(device, info);
    EXPECT_EQ(scan.sector, 0U);
    EXPECT_EQ(scan.shift, 0);
    EXPECT_EQ(scan.reads, 0U);
    EXPECT_EQ(scan.output, "");
}

TEST(FindFirstSector, NoSectorTakenKeepsTheStartTime) {
    FakeDevice device;  // no records at all
    // The printed counter is the largest int64_t, left when no record lowers it. Used as a
    // position it would wrap to -4 samples and move the start by -40000, so a shift of 0 means it
    // was not applied.
    const Scan scan = RunScan(device, RingInfo(10));
    EXPECT_EQ(scan.shift, 0);
    EXPECT_EQ(scan.output, "\n First sector Found! Sector = 0, 9223372036854775807 \n");
}

// Where the shift means nothing the start stays; where it means something
// but no FILETIME holds the moved time, the start is out of range.
TEST(ShiftStartTime, MovesTheStartOrSaysItLeavesTheFiletimeRange) {
    struct Case {
        const char* what;
        int32_t channels;
        double frequency;
        uint32_t scale;
        int64_t counter;
        uint64_t start;
        bool fits;
        uint64_t expected;  // where it fits
    };
    const double inf = 1.0 / 0.0;
    const uint64_t max = 0x7FFFFFFFFFFFFFFFULL;
    const Case cases[] = {
        {"zero channels", 0, 1000.0, 4, 1, kStart, true, kStart},
        {"zero frequency", 1, 0.0, 4, 1, kStart, true, kStart},
        {"infinite frequency", 1, inf, 4, 1, kStart, true, kStart},
        {"shift beyond 64 bits", 1, 1e-9, 1, 1000000, kStart, false, 0},
        {"a ring at 0.000001 Hz, 10^12 s on", 1, 1e-6, 1, 1000000, kStart, false, 0},
        {"moved past 2^63 - 1", 1, 1.0, 1, 1000000, max - 10, false, 0},
        {"moved before 1601", 1, 1.0, 1, -1, 5, false, 0},
        {"start beyond 2^63 - 1", 1, 1000.0, 1, 1, max + 1, false, 0},
        {"product keeps its low 64 bits", 1, 1.0, 4, 0x4000000000000001LL, kStart, true,
         kStart + 40000000},
        {"truncated toward zero", 3, 1.0, 1, 1, kStart, true, kStart + 3333333},
        {"negative truncated toward zero", 3, 1.0, 1, -1, kStart, true, kStart - 3333333},
        {"up to the last FILETIME", 1, 1.0, 1, 1, max - 10000000, true, max},
        {"back to the first FILETIME", 1, 1.0, 1, -1, 10000000, true, 0},
    };
    for (const Case& c : cases) {
        RecordingInfo info;
        info.channelCount = c.channels;
        info.frequency = c.frequency;
        info.counterScale = c.scale;
        info.startFileTime = U64ToFileTime(c.start);
        FILETIME moved = U64ToFileTime(12345);
        EXPECT_EQ(ShiftStartTime(info, CounterPosition(info, c.counter), &moved), c.fits) << c.what;
        EXPECT_EQ(FileTimeToU64(moved), c.fits ? c.expected : 12345) << c.what;
    }
}

// The start a conversion would give its output, which no file can carry:
// from a shift, or as the device recorded it.
TEST(FindFirstSector, StartOutsideTheFiletimeRangeIsOutOfRange) {
    FakeDevice ring;
    ring.sectors = {{5, 6}, {1000000, 1000001}};
    RecordingInfo slow = RingInfo(2);
    slow.frequency = 1e-6;
    slow.counterScale = 1000000;  // sector 0's 5 units: 5 x 10^12 s on
    EXPECT_TRUE(FindFirstSector(&ring, slow, ScanLines::kQuiet).outOfRange);
    for (const uint64_t recorded : {kStart, uint64_t{0x7FFFFFFFFFFFFFFF}, uint64_t{1} << 63}) {
        for (int32_t cycle : {0, 1}) {
            FakeDevice device;  // a ring without records: no shift
            RecordingInfo info = RingInfo(2);
            info.cycleMode = cycle;
            info.startFileTime = U64ToFileTime(recorded);
            const DataStart start = FindFirstSector(&device, info, ScanLines::kQuiet);
            EXPECT_EQ(start.outOfRange, recorded > 0x7FFFFFFFFFFFFFFFULL) << recorded;
            EXPECT_EQ(FileTimeToU64(start.startTime), recorded);
        }
    }
    FakeDevice device;
    device.sectors = {{5, 6}};
    EXPECT_FALSE(FindFirstSector(&device, RingInfo(1), ScanLines::kQuiet).outOfRange);
}

}  // namespace
