#include "iso_time.h"

#include <gtest/gtest.h>

#include "file_time_calendar.h"

namespace {

uint64_t TimeOf(int64_t year, unsigned month, unsigned day, uint64_t secondOfDay,
                uint64_t fraction) {
    return static_cast<uint64_t>(DaysSince1601(year, month, day)) * kTicksPerDay +
           secondOfDay * kTicksPerSecond + fraction;
}

TEST(IsoTime, TextAndParseAgreeToThe100Nanoseconds) {
    struct Case {
        uint64_t fileTime;
        const char* text;
    };
    const Case cases[] = {
        {0, "1601-01-01T00:00:00.0000000Z"},
        {1, "1601-01-01T00:00:00.0000001Z"},
        {133604082000000000ULL, "2024-05-17T08:30:00.0000000Z"},
        {TimeOf(2024, 1, 1, 49, 9800000), "2024-01-01T00:00:49.9800000Z"},
        {TimeOf(2024, 2, 29, 45296, 7890123), "2024-02-29T12:34:56.7890123Z"},
        {TimeOf(2000, 2, 29, 0, 0), "2000-02-29T00:00:00.0000000Z"},
        {TimeOf(1900, 3, 1, 0, 0), "1900-03-01T00:00:00.0000000Z"},
        {TimeOf(2023, 12, 31, 86399, 9999999), "2023-12-31T23:59:59.9999999Z"},
        {TimeOf(9999, 12, 31, 86399, 9999999), "9999-12-31T23:59:59.9999999Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsoTimeText(c.fileTime), c.text);
        uint64_t parsed = ~uint64_t{0};
        EXPECT_TRUE(ParseIsoTime(c.text, &parsed)) << c.text;
        EXPECT_EQ(parsed, c.fileTime) << c.text;
    }
}

TEST(IsoTime, NoTextPastTheYear9999) {
    EXPECT_EQ(IsoTimeText(TimeOf(10000, 1, 1, 0, 0)), "");
    EXPECT_EQ(IsoTimeText(~uint64_t{0}), "");
}

TEST(IsoTime, ParsesItsOwnFormOnlyAndRealDatesOnly) {
    const char* const rejected[] = {
        "",
        "1600-12-31T23:59:59.9999999Z",  // before a FILETIME's start
        "2023-02-29T00:00:00.0000000Z",  // no leap day that year
        "1900-02-29T00:00:00.0000000Z",  // nor in a century that is not a 400th
        "2024-04-31T00:00:00.0000000Z",
        "2024-13-01T00:00:00.0000000Z",
        "2024-00-01T00:00:00.0000000Z",
        "2024-01-00T00:00:00.0000000Z",
        "2024-01-01T24:00:00.0000000Z",
        "2024-01-01T00:60:00.0000000Z",
        "2024-01-01T00:00:60.0000000Z",  // no leap seconds in a FILETIME
        "2024-01-01T00:00:00.000Z",      // seven decimals, always
        "2024-01-01T00:00:00.0000000z",
        "2024-01-01 00:00:00.0000000Z",
        "2024-01-01T00:00:00.0000000Z ",
        "2024-01-01T00:00:00.000000+Z",
        "+024-01-01T00:00:00.0000000Z",
    };
    for (const char* text : rejected) {
        uint64_t parsed = 0;
        EXPECT_FALSE(ParseIsoTime(text, &parsed)) << text;
    }
}

}  // namespace
