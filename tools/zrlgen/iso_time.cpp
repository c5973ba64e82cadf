#include "iso_time.h"

#include <cctype>

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kDaysFrom0000March1To1601 = 584694;

// Reads exactly `digits` decimal digits.
bool Number(const char*& at, int digits, int64_t* value) {
    *value = 0;
    for (int i = 0; i < digits; ++i, ++at) {
        if (!std::isdigit(static_cast<unsigned char>(*at))) {
            return false;
        }
        *value = *value * 10 + (*at - '0');
    }
    return true;
}

bool Expect(const char*& at, char c) {
    return *at == c ? (++at, true) : false;
}

int64_t DaysSince1601(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = year / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - kDaysFrom0000March1To1601;
}

bool IsValidDate(int64_t year, int64_t month, int64_t day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1601 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// hh:mm[:ss[.fraction]] as ticks.
bool TimeOfDay(const char*& at, int64_t* ticks) {
    int64_t hour = 0, minute = 0, second = 0;
    if (!Number(at, 2, &hour) || !Expect(at, ':') || !Number(at, 2, &minute) || hour > 23 ||
        minute > 59) {
        return false;
    }
    if (Expect(at, ':') && (!Number(at, 2, &second) || second > 59)) {
        return false;
    }
    *ticks = ((hour * 60 + minute) * 60 + second) * kTicksPerSecond;
    if (*at == '.' || *at == ',') {
        ++at;
        int64_t scale = kTicksPerSecond / 10;
        if (!std::isdigit(static_cast<unsigned char>(*at))) {
            return false;
        }
        for (; std::isdigit(static_cast<unsigned char>(*at)); ++at, scale /= 10) {
            *ticks += (*at - '0') * scale;
        }
    }
    return true;
}

// Z, +hh:mm, +hhmm or +hh (or the same with -), as ticks to subtract.
bool Offset(const char*& at, int64_t* ticks) {
    *ticks = 0;
    if (*at == '\0' || Expect(at, 'Z')) {
        return true;
    }
    const int sign = *at == '-' ? -1 : 1;
    if (*at != '+' && *at != '-') {
        return false;
    }
    ++at;
    int64_t hours = 0, minutes = 0;
    if (!Number(at, 2, &hours)) {
        return false;
    }
    const bool colon = Expect(at, ':');
    if ((colon || std::isdigit(static_cast<unsigned char>(*at))) && !Number(at, 2, &minutes)) {
        return false;
    }
    if (hours > 23 || minutes > 59) {
        return false;
    }
    *ticks = sign * (hours * 60 + minutes) * 60 * kTicksPerSecond;
    return true;
}

}  // namespace

bool ParseIsoTime(const char* text, uint64_t* fileTime) {
    const char* at = text;
    int64_t year = 0, month = 0, day = 0, ticks = 0, offset = 0;
    if (!Number(at, 4, &year) || !Expect(at, '-') || !Number(at, 2, &month) || !Expect(at, '-') ||
        !Number(at, 2, &day) || !IsValidDate(year, month, day)) {
        return false;
    }
    if ((*at == 'T' || *at == ' ') && !TimeOfDay(++at, &ticks)) {
        return false;
    }
    if (!Offset(at, &offset) || *at != '\0') {
        return false;
    }
    const int64_t value =
        DaysSince1601(year, month, day) * 86400 * kTicksPerSecond + ticks - offset;
    if (value < 0) {
        return false;
    }
    *fileTime = static_cast<uint64_t>(value);
    return true;
}
