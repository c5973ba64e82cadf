// FILETIME and SYSTEMTIME with the layouts Windows gives them, for the
// platforms that have no <windows.h>.
#ifndef ZRL2VOLT_PLATFORM_SYSTEM_TIME_H_
#define ZRL2VOLT_PLATFORM_SYSTEM_TIME_H_

#include <cstdint>

// 100-nanosecond intervals since 1601-01-01, low word first.
struct FILETIME {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};

struct SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

#endif  // ZRL2VOLT_PLATFORM_SYSTEM_TIME_H_
