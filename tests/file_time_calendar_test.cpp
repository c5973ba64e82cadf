#include "file_time_calendar.h"

#include <gtest/gtest.h>

namespace {

struct KnownDay {
    int64_t days;
    int64_t year;
    unsigned month;
    unsigned day;
    unsigned dayOfWeek;
};

TEST(FileTimeCalendar, KnownDaysBothWays) {
    const KnownDay cases[] = {
        {-1, 1600, 12, 31, 0},                                 // the day before the epoch, a Sunday
        {0, 1601, 1, 1, 1},                                    // the epoch, a Monday
        {58, 1601, 2, 28, 3},                                  // no leap day in 1601
        {59, 1601, 3, 1, 4},         {134774, 1970, 1, 1, 4},  // the Unix epoch, a Thursday
        {145790, 2000, 2, 29, 2},  // a leap day of a year divisible by 400
        {182255, 2099, 12, 31, 4},   {3067670, 9999, 12, 31, 5},
        {10675199, 30828, 9, 14, 4},  // 2^63 - 1 ticks: the latest FILETIME read as signed
    };
    for (const KnownDay& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(DaysSince1601(c.year, c.month, c.day), c.days);
        const CivilDate date = DateOfDaysSince1601(c.days);
        EXPECT_EQ(date.year, c.year);
        EXPECT_EQ(date.month, c.month);
        EXPECT_EQ(date.day, c.day);
        EXPECT_EQ(DayOfWeekOfDaysSince1601(c.days), c.dayOfWeek);
    }
}

TEST(FileTimeCalendar, EveryDayOfFourCenturiesRoundTrips) {
    constexpr int64_t kDaysOf400Years = 146097;
    for (int64_t days = -kDaysOf400Years; days < 2 * kDaysOf400Years; ++days) {
        const CivilDate date = DateOfDaysSince1601(days);
        ASSERT_EQ(DaysSince1601(date.year, date.month, date.day), days);
        ASSERT_GE(date.day, 1U);
        ASSERT_LE(date.day, 31U);
    }
}

}  // namespace
