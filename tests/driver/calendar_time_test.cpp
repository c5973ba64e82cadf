/*
 * Checks how file times, counted in 100-nanosecond ticks since 1601, break down into calendar
 * fields. A table gives days and milliseconds with the date expected, chosen around leap days and
 * the last millisecond of a day. A second test takes the largest signed 64-bit value.
 */
#include "calendar_time.h"

#include <gtest/gtest.h>

namespace {

// 86400 seconds of 10,000,000 ticks each.
constexpr uint64_t kTicksPerDay = 864000000000ULL;

struct Case {
    uint64_t days;          // since 1601-01-01
    uint64_t milliseconds;  // into the day
    // The order is year, month, day of week, day, then the time, with Monday as 1. 45296789 ms
    // into the day is 12:34:56.789.
    CalendarTime expected;
};

TEST(CalendarTime, BreaksFileTimesDownInTheGregorianCalendar) {
    const Case cases[] = {
        {0, 0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {134774, 0, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {109266, 86399999, {1900, 3, 4, 1, 23, 59, 59, 999}},  // 1900 is no leap year
        {145790, 45296789, {2000, 2, 2, 29, 12, 34, 56, 789}},
        {145791, 0, {2000, 3, 3, 1, 0, 0, 0, 0}},
        {154862, 3600000, {2024, 12, 2, 31, 1, 0, 0, 0}},
        {3067670, 86399999, {9999, 12, 5, 31, 23, 59, 59, 999}},
    };
    for (const Case& c : cases) {
        const CalendarTime t =
            FileTimeToCalendarTime(c.days * kTicksPerDay + c.milliseconds * 10000);
        const CalendarTime& e = c.expected;
        EXPECT_EQ(t.year, e.year) << c.days;
        EXPECT_EQ(t.month, e.month) << c.days;
        EXPECT_EQ(t.dayOfWeek, e.dayOfWeek) << c.days;
        EXPECT_EQ(t.day, e.day) << c.days;
        EXPECT_EQ(t.hour, e.hour) << c.days;
        EXPECT_EQ(t.minute, e.minute) << c.days;
        EXPECT_EQ(t.second, e.second) << c.days;
        EXPECT_EQ(t.milliseconds, e.milliseconds) << c.days;
    }
}

TEST(CalendarTime, TheLatestFileTimeStaysInRange) {
    const CalendarTime t = FileTimeToCalendarTime(0x7FFFFFFFFFFFFFFFULL);
    EXPECT_EQ(t.year, 30828);
    EXPECT_EQ(t.month, 9);
    EXPECT_EQ(t.day, 14);
    EXPECT_EQ(t.hour, 2);
    EXPECT_EQ(t.minute, 48);
    EXPECT_EQ(t.second, 5);
    EXPECT_EQ(t.milliseconds, 477);
}

}  // namespace
