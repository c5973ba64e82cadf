/*
 * Splits the tick count into whole days, which give the date and weekday, and leftover
 * milliseconds, which give the time of day.
 */
#include "calendar_time.h"

#include "file_time_calendar.h"

CalendarTime FileTimeToCalendarTime(uint64_t fileTime) {
    const auto days = static_cast<int64_t>(fileTime / kTicksPerDay);
    // Ticks short of a whole millisecond are dropped, not rounded, so a time just before midnight
    // keeps its day.
    const uint64_t milliseconds = fileTime % kTicksPerDay / kTicksPerMillisecond;
    const CivilDate date = DateOfDaysSince1601(days);
    CalendarTime time;
    time.year = static_cast<uint16_t>(date.year);
    time.month = static_cast<uint16_t>(date.month);
    time.dayOfWeek = static_cast<uint16_t>(DayOfWeekOfDaysSince1601(days));
    time.day = static_cast<uint16_t>(date.day);
    time.hour = static_cast<uint16_t>(milliseconds / 3600000);
    time.minute = static_cast<uint16_t>(milliseconds / 60000 % 60);
    time.second = static_cast<uint16_t>(milliseconds / 1000 % 60);
    time.milliseconds = static_cast<uint16_t>(milliseconds % 1000);
    return time;
}
