// FILETIME and the Unix clock's timespec, to the 100 ns a FILETIME holds.
#ifndef ZRL2VOLT_PLATFORM_UNIX_TIME_H_
#define ZRL2VOLT_PLATFORM_UNIX_TIME_H_

#include <ctime>

#include "file_time.h"
#include "file_time_calendar.h"

// Times before 1970 come out negative, with the nanoseconds still counted
// forward from the second. Counted without overflow for any 64-bit value,
// which a 64-bit time_t holds in seconds.
inline timespec FileTimeToTimespec(const FILETIME& time) {
    const uint64_t value = FileTimeToU64(time);
    const bool beforeEpoch = value < kUnixEpochFileTime;
    const uint64_t ticks = beforeEpoch ? kUnixEpochFileTime - value : value - kUnixEpochFileTime;
    auto seconds = static_cast<int64_t>(ticks / kTicksPerSecond);
    auto rest = static_cast<int64_t>(ticks % kTicksPerSecond);
    if (beforeEpoch) {
        seconds = -seconds;
        if (rest != 0) {
            rest = kSignedTicksPerSecond - rest;
            --seconds;
        }
    }
    timespec result{};
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>(rest * 100);
    return result;
}

// kNoFileTime for a time outside 1601 to 30828, which no FILETIME holds: a
// file system such as tmpfs keeps any time it is given, and a product that
// overflowed could name a time that looks right.
inline uint64_t TimespecToFileTime(const timespec& time) {
    constexpr auto kFirstSecond = -static_cast<int64_t>(kUnixEpochFileTime / kTicksPerSecond);
    constexpr int64_t kLastSecond =
        static_cast<int64_t>((kLastFileTime - kUnixEpochFileTime) / kTicksPerSecond);
    const auto seconds = static_cast<int64_t>(time.tv_sec);
    if (seconds < kFirstSecond || seconds > kLastSecond || time.tv_nsec < 0 ||
        time.tv_nsec >= 1000000000L) {
        return kNoFileTime;
    }
    const uint64_t ticks = static_cast<uint64_t>(seconds - kFirstSecond) * kTicksPerSecond +
                           static_cast<uint64_t>(time.tv_nsec) / 100;
    return IsFileTime(ticks) ? ticks : kNoFileTime;
}

#endif  // ZRL2VOLT_PLATFORM_UNIX_TIME_H_
