// The calendar of the contract's times: a FILETIME counts 100 ns ticks from
// 1601-01-01 00:00 UTC, and a SYSTEMTIME is the same moment broken down in
// the proleptic Gregorian calendar. Header-only, so that the tool, a driver
// and the recording generator share it without linking one another.
#ifndef ZRL2VOLT_CONTRACT_FILE_TIME_CALENDAR_H_
#define ZRL2VOLT_CONTRACT_FILE_TIME_CALENDAR_H_

#include <cstdint>

constexpr uint64_t kTicksPerMillisecond = 10000;
constexpr uint64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
constexpr uint64_t kTicksPerDay = 86400 * kTicksPerSecond;
// Signed, for times and offsets either side of a moment.
constexpr auto kSignedTicksPerSecond = static_cast<int64_t>(kTicksPerSecond);

struct CivilDate {
    int64_t year;
    unsigned month;  // 1 to 12
    unsigned day;    // 1 to 31
};

namespace file_time_calendar_detail {

// Years counted from March, so that a leap day ends them, in eras of 400
// years of 146097 days each.
constexpr int64_t kDaysPerEra = 146097;
constexpr int64_t kDaysFrom0000March1To1601 = 584694;

constexpr int64_t FloorDivide(int64_t value, int64_t divisor) {
    return (value >= 0 ? value : value - (divisor - 1)) / divisor;
}

}  // namespace file_time_calendar_detail

// Days from 1601-01-01 to the date, negative before it; the date is not checked.
constexpr int64_t DaysSince1601(int64_t year, unsigned month, unsigned day) {
    using namespace file_time_calendar_detail;
    const int64_t marchYear = year - (month <= 2 ? 1 : 0);
    const int64_t era = FloorDivide(marchYear, 400);
    const int64_t yearOfEra = marchYear - era * 400;
    const int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * kDaysPerEra + dayOfEra - kDaysFrom0000March1To1601;
}

constexpr CivilDate DateOfDaysSince1601(int64_t daysSince1601) {
    using namespace file_time_calendar_detail;
    const int64_t days = daysSince1601 + kDaysFrom0000March1To1601;
    const int64_t era = FloorDivide(days, kDaysPerEra);
    const int64_t dayOfEra = days - era * kDaysPerEra;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const auto month =
        static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const auto day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    return CivilDate{yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The FILETIME of 1970-01-01 00:00:00 UTC, where POSIX times count from.
constexpr uint64_t kUnixEpochFileTime =
    static_cast<uint64_t>(DaysSince1601(1970, 1, 1)) * kTicksPerDay;

// 0 = Sunday; 1601-01-01 was a Monday.
constexpr unsigned DayOfWeekOfDaysSince1601(int64_t daysSince1601) {
    return static_cast<unsigned>(((daysSince1601 + 1) % 7 + 7) % 7);
}

#endif  // ZRL2VOLT_CONTRACT_FILE_TIME_CALENDAR_H_
