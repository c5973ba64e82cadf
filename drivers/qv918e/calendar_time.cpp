#include "calendar_time.h"

namespace {

constexpr uint64_t kTicksPerMillisecond = 10000;
constexpr uint64_t kTicksPerDay = 86400ULL * 1000 * kTicksPerMillisecond;
constexpr int64_t kDaysFrom0000March1To1601 = 584694;  // years from March: leap days end them
constexpr uint16_t kDayOfWeekOf1601January1 = 1;       // a Monday

struct Date {
    int64_t year;
    unsigned month;
    unsigned day;
};

// Counts in 400-year eras of 146097 days, with years starting in March.
Date DateFromDays(int64_t daysSince1601) {
    const int64_t days = daysSince1601 + kDaysFrom0000March1To1601;
    const int64_t era = days / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    Date date;
    date.day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month =
        static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

}  // namespace

CalendarTime FileTimeToCalendarTime(uint64_t fileTime) {
    const auto days = static_cast<int64_t>(fileTime / kTicksPerDay);
    const uint64_t milliseconds = fileTime % kTicksPerDay / kTicksPerMillisecond;
    const Date date = DateFromDays(days);
    CalendarTime time;
    time.year = static_cast<uint16_t>(date.year);
    time.month = static_cast<uint16_t>(date.month);
    time.dayOfWeek = static_cast<uint16_t>((days + kDayOfWeekOf1601January1) % 7);
    time.day = static_cast<uint16_t>(date.day);
    time.hour = static_cast<uint16_t>(milliseconds / 3600000);
    time.minute = static_cast<uint16_t>(milliseconds / 60000 % 60);
    time.second = static_cast<uint16_t>(milliseconds / 1000 % 60);
    time.milliseconds = static_cast<uint16_t>(milliseconds % 1000);
    return time;
}
