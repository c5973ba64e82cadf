// A FILETIME broken down into the fields of a SYSTEMTIME.
#ifndef QV918E_CALENDAR_TIME_H_
#define QV918E_CALENDAR_TIME_H_

#include <cstdint>

// The SYSTEMTIME layout: eight 16-bit fields in this order.
struct CalendarTime {
    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;  // 0 = Sunday
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};
static_assert(sizeof(CalendarTime) == 16, "CalendarTime has the SYSTEMTIME layout");

// UTC in the proleptic Gregorian calendar; `fileTime` below 2^63.
CalendarTime FileTimeToCalendarTime(uint64_t fileTime);

#endif  // QV918E_CALENDAR_TIME_H_
