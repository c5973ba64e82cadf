// FILETIME and the Unix clock's timespec, to the 100 ns a FILETIME holds.
#ifndef ZRL2VOLT_PLATFORM_UNIX_TIME_H_
#define ZRL2VOLT_PLATFORM_UNIX_TIME_H_

#include <ctime>

#include "file_time.h"
#include "file_time_calendar.h"

// Times before 1970 come out negative, with the nanoseconds still counted
// forward from the second.
inline timespec FileTimeToTimespec(const FILETIME& time) {
    const int64_t ticks = static_cast<int64_t>(FileTimeToU64(time) - kUnixEpochFileTime);
    int64_t seconds = ticks / kSignedTicksPerSecond;
    int64_t rest = ticks % kSignedTicksPerSecond;
    if (rest < 0) {
        rest += kSignedTicksPerSecond;
        --seconds;
    }
    timespec result{};
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>(rest * 100);
    return result;
}

// All ones for a time before 1601, which no FILETIME holds.
inline uint64_t TimespecToFileTime(const timespec& time) {
    const int64_t ticks =
        static_cast<int64_t>(time.tv_sec) * kSignedTicksPerSecond + time.tv_nsec / 100;
    const auto unixEpoch = static_cast<int64_t>(kUnixEpochFileTime);
    return ticks < -unixEpoch ? ~uint64_t{0} : static_cast<uint64_t>(ticks + unixEpoch);
}

#endif  // ZRL2VOLT_PLATFORM_UNIX_TIME_H_
