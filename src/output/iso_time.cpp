#include "iso_time.h"

#include <cstdio>

#include "file_time_calendar.h"

namespace {

constexpr int64_t kLastDay = DaysSince1601(9999, 12, 31);

// The value of `count` decimal digits at `text + at`; false unless all are digits.
bool ReadDigits(const std::string& text, size_t at, size_t count, uint64_t* value) {
    *value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        *value = *value * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    return true;
}

// Whether the separators stand where IsoTimeText puts them.
bool HasSeparators(const std::string& text) {
    static const struct {
        size_t at;
        char c;
    } kSeparators[] = {{4, '-'}, {7, '-'}, {10, 'T'}, {13, ':'}, {16, ':'}, {19, '.'}, {27, 'Z'}};
    for (const auto& separator : kSeparators) {
        if (text[separator.at] != separator.c) {
            return false;
        }
    }
    return true;
}

bool IsRealDate(uint64_t year, uint64_t month, uint64_t day) {
    if (year < 1601 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    // A day past the month's end counts on into the next month, and so comes back as another.
    const int64_t days = DaysSince1601(static_cast<int64_t>(year), static_cast<unsigned>(month),
                                       static_cast<unsigned>(day));
    return DateOfDaysSince1601(days).day == day;
}

}  // namespace

std::string IsoTimeText(uint64_t fileTime) {
    const auto days = static_cast<int64_t>(fileTime / kTicksPerDay);
    if (days > kLastDay) {
        return "";
    }
    const CivilDate date = DateOfDaysSince1601(days);
    const uint64_t ticks = fileTime % kTicksPerDay;
    const uint64_t seconds = ticks / kTicksPerSecond;
    char text[40];
    snprintf(text, sizeof text, "%04d-%02u-%02uT%02u:%02u:%02u.%07uZ", static_cast<int>(date.year),
             date.month, date.day, static_cast<unsigned>(seconds / 3600),
             static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60),
             static_cast<unsigned>(ticks % kTicksPerSecond));
    return text;
}

bool ParseIsoTime(const std::string& text, uint64_t* fileTime) {
    if (text.size() != kIsoTimeLength || !HasSeparators(text)) {
        return false;
    }
    uint64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    if (!ReadDigits(text, 0, 4, &year) || !ReadDigits(text, 5, 2, &month) ||
        !ReadDigits(text, 8, 2, &day) || !ReadDigits(text, 11, 2, &hour) ||
        !ReadDigits(text, 14, 2, &minute) || !ReadDigits(text, 17, 2, &second) ||
        !ReadDigits(text, 20, 7, &fraction)) {
        return false;
    }
    if (!IsRealDate(year, month, day) || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    const auto days = static_cast<uint64_t>(DaysSince1601(
        static_cast<int64_t>(year), static_cast<unsigned>(month), static_cast<unsigned>(day)));
    *fileTime =
        days * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond + fraction;
    return true;
}
