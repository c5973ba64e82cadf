// FILETIME as the one 64-bit value that all arithmetic on it uses.
#ifndef ZRL2VOLT_PLATFORM_FILE_TIME_H_
#define ZRL2VOLT_PLATFORM_FILE_TIME_H_

#include <cstdint>

#include "file_time_calendar.h"
#include "system_time.h"

inline uint64_t FileTimeToU64(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

inline FILETIME U64ToFileTime(uint64_t value) {
    FILETIME time;
    time.dwLowDateTime = static_cast<uint32_t>(value);
    time.dwHighDateTime = static_cast<uint32_t>(value >> 32);
    return time;
}

// Whether two FILETIME values name the same moment as a file system keeps
// it: FAT, the coarsest a file may be kept or copied on, keeps its
// last-write times in steps of 2 seconds.
inline bool SameKeptTime(uint64_t a, uint64_t b) {
    constexpr uint64_t kCoarsestStep = 2 * kTicksPerSecond;
    return (a > b ? a - b : b - a) < kCoarsestStep;
}

// The last moment a FILETIME holds, in the year 30828: Windows reads the
// value as signed, so a larger one is no time at all.
constexpr uint64_t kLastFileTime = 0x7FFFFFFFFFFFFFFFULL;

// What a time that no FILETIME holds is read as: outside 1601 to 30828.
constexpr uint64_t kNoFileTime = ~uint64_t{0};

inline bool IsFileTime(uint64_t value) {
    return value <= kLastFileTime;
}

#endif  // ZRL2VOLT_PLATFORM_FILE_TIME_H_
