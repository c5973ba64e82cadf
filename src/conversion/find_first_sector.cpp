#include "find_first_sector.h"

#include <cinttypes>
#include <cmath>
#include <limits>

#include "console.h"
#include "file_time.h"

namespace {

constexpr int64_t kNoCounter = std::numeric_limits<int64_t>::max();
constexpr double kTwoTo63 = 9223372036854775808.0;

struct SectorScan {
    int64_t smallest = kNoCounter;
    uint32_t sector = 0;
    bool anyTaken = false;
    bool readFailed = false;
};

// Strictly smaller only: on a tie the earlier sector, and counter0, wins.
void Consider(SectorScan& scan, int64_t counter, uint32_t sector) {
    if (counter < scan.smallest) {
        scan.smallest = counter;
        scan.sector = sector;
    }
}

void ScanSectors(IZRL* device, uint32_t sectorCount, bool showProgress, SectorScan& scan) {
    for (uint32_t i = 0; i < sectorCount; ++i) {
        // Zeroed, so that a record the driver leaves unfilled has equal counters and ends the
        // scan.
        SectorInfo record{};
        const int read = device->ReadSectorInfo(1, &record);
        // Overwritten on each pass, yet a failure is not lost: a negative count returns at once.
        scan.readFailed = read < 0;
        if (read <= 0 || record.counter0 == record.counter1) {
            return;  // no more records, or a sector never written
        }
        scan.anyTaken = true;
        Consider(scan, record.counter0, i);
        Consider(scan, record.counter1, i);
        // Shows sectors 0, 128, 256 and so on.
        if (showProgress && (i & 0x7F) == 0) {
            Print("\r Scan = %u sec.      ", static_cast<unsigned>(i));
        }
    }
}

// `base` + `shift` when it stays within 0 .. 2^63 - 1.
bool AddWithinFileTimeRange(uint64_t base, int64_t shift, uint64_t* moved) {
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (base > kLimit) {
        return false;
    }
    // Negated as unsigned, because the magnitude of the smallest int64_t, 2^63, does not fit the
    // signed type.
    const uint64_t magnitude =
        shift < 0 ? 0 - static_cast<uint64_t>(shift) : static_cast<uint64_t>(shift);
    // Compared before the arithmetic, so that neither the sum nor the difference can wrap.
    if (shift < 0 ? magnitude > base : magnitude > kLimit - base) {
        return false;
    }
    *moved = shift < 0 ? base - magnitude : base + magnitude;
    return true;
}

}  // namespace

int64_t CounterPosition(const RecordingInfo& info, int64_t counter) {
    // The product keeps its low 64 bits, read as signed, as the device's own
    // software computes it.
    return static_cast<int64_t>(static_cast<uint64_t>(counter) *
                                static_cast<uint64_t>(info.counterScale));
}

uint32_t ValuesBeforeWholeFrame(int64_t position, int32_t channelCount) {
    if (channelCount <= 0) {
        return 0;
    }
    // With 4 channels, position 10 is 2 into its frame and needs 2 more; position -3 gives -3,
    // then 1, and needs 3 to reach 0.
    int64_t inFrame = position % channelCount;  // negative for a negative position
    if (inFrame < 0) {
        inFrame += channelCount;
    }
    return inFrame == 0 ? 0 : static_cast<uint32_t>(channelCount - inFrame);
}

bool ShiftStartTime(const RecordingInfo& info, int64_t values, FILETIME* moved) {
    const double rate = static_cast<double>(info.channelCount) * info.frequency;
    if (rate == 0.0 || !std::isfinite(rate)) {
        *moved = info.startFileTime;
        return true;
    }
    const double shift = static_cast<double>(values) / rate * 1.0e7;
    uint64_t time = 0;
    if (!(shift >= -kTwoTo63 && shift < kTwoTo63) ||
        !AddWithinFileTimeRange(FileTimeToU64(info.startFileTime), static_cast<int64_t>(shift),
                                &time)) {
        return false;
    }
    *moved = U64ToFileTime(time);
    return true;
}

namespace {

// The oldest sector of a ring, its first whole frame and that frame's time.
void FindRingStart(IZRL* device, const RecordingInfo& info, bool shown, DataStart* start) {
    SectorScan scan;
    ScanSectors(device, info.sectorCount, shown, scan);
    if (shown) {
        Print("\n First sector Found! Sector = %u, %" PRId64 " \n",
              static_cast<unsigned>(scan.sector), scan.smallest);
    }
    start->sector = scan.sector;
    start->readFailed = scan.readFailed;
    if (scan.anyTaken) {
        // A ring's oldest sector may begin inside a frame: the values up to
        // the next frame are left out, so that the output begins with channel 0.
        const int64_t position = CounterPosition(info, scan.smallest);
        start->skipValues = ValuesBeforeWholeFrame(position, info.channelCount);
        const uint64_t firstWritten = static_cast<uint64_t>(position) + start->skipValues;
        start->outOfRange =
            !ShiftStartTime(info, static_cast<int64_t>(firstWritten), &start->startTime);
    }
}

}  // namespace

DataStart FindFirstSector(IZRL* device, const RecordingInfo& info, ScanLines lines) {
    device->Seek(0, kSeekSectorInfo);
    DataStart start;
    start.startTime = info.startFileTime;
    if (info.cycleMode != 0) {
        FindRingStart(device, info, lines == ScanLines::kShown, &start);
    }
    // Shifted there or recorded so, a start that no FILETIME holds is one
    // no output file can carry.
    start.outOfRange = start.outOfRange || !IsFileTime(FileTimeToU64(start.startTime));
    return start;
}
