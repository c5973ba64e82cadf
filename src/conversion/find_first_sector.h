// Where a recording's data starts: the sector with a ring's oldest data,
// its first whole frame and the time of that frame.
#ifndef ZRL2VOLT_CONVERSION_FIND_FIRST_SECTOR_H_
#define ZRL2VOLT_CONVERSION_FIND_FIRST_SECTOR_H_

#include <cstdint>

#include "device_interface.h"
#include "recording_info.h"

// Where the values a conversion writes begin.
struct DataStart {
    uint32_t sector = 0;          // the sector the copy reads from
    uint32_t skipValues = 0;      // values delivered before the first whole frame: not written
    bool readFailed = false;      // a record could not be read, which ended the scan
    FILETIME startTime = {0, 0};  // the time of the first value written
    bool outOfRange = false;      // the start lies outside what a FILETIME holds: no file keeps it
};

// Whether a scan shows its progress and result on the console.
enum class ScanLines { kShown, kQuiet };

// Positions the device for the sector scan and, for a ring recording, finds
// the sector with the oldest data and its first whole frame, and the start
// time moved to that frame; `info` stays as the driver gave it.
DataStart FindFirstSector(IZRL* device, const RecordingInfo& info, ScanLines lines);

// The stream position that `counter` units of the counter scale stand for.
int64_t CounterPosition(const RecordingInfo& info, int64_t counter);

// The values from stream position `position` on up to the start of the
// next frame of `channelCount` values; 0 where it begins one, or where
// there are no channels.
uint32_t ValuesBeforeWholeFrame(int64_t position, int32_t channelCount);

// The start time moved by `values` values over all channels, into `moved`:
// the time as it was where the shift means nothing (no channels, no
// frequency). False, leaving `moved` alone, where the moved time lies
// outside what a FILETIME holds.
bool ShiftStartTime(const RecordingInfo& info, int64_t values, FILETIME* moved);

#endif  // ZRL2VOLT_CONVERSION_FIND_FIRST_SECTOR_H_
