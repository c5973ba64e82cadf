/*
 * Turns a written date and time into a FILETIME by moving one pointer through the text, each
 * helper reading on from where the last one stopped. The date is checked against the calendar,
 * then the time of day is added and the offset from UTC subtracted, all in signed ticks. The
 * caller's value is written only when the whole text was accepted.
 */
#include "iso_time.h"

#include <cctype>

#include "file_time_calendar.h"

namespace {

// Reads exactly `digits` decimal digits.
bool Number(const char*& at, int digits, int64_t* value) {
    *value = 0;
    for (int i = 0; i < digits; ++i, ++at) {
        // The terminating null is no digit, so a text that ends early stops here and is not read
        // past.
        if (!std::isdigit(static_cast<unsigned char>(*at))) {
            return false;
        }
        *value = *value * 10 + (*at - '0');
    }
    return true;
}

// Moves on only when the character matches, so it serves for optional characters too.
bool Expect(const char*& at, char c) {
    return *at == c ? (++at, true) : false;
}

// A date that the calendar gives back as it was written is one it has.
bool IsValidDate(int64_t year, int64_t month, int64_t day) {
    if (year < 1601 || month < 1 || month > 12 || day < 1 || day > 31) {
        return false;
    }
    // 2023-02-30 gets past the ranges above and is refused here, since no day count turns back
    // into it.
    const CivilDate date = DateOfDaysSince1601(
        DaysSince1601(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
    return date.year == year && date.month == month && date.day == day;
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
    *ticks = ((hour * 60 + minute) * 60 + second) * kSignedTicksPerSecond;
    if (*at == '.' || *at == ',') {
        ++at;
        int64_t scale = kSignedTicksPerSecond / 10;
        if (!std::isdigit(static_cast<unsigned char>(*at))) {
            return false;
        }
        // The scale shrinks to 0 after the last decimal a tick can hold; further digits are read
        // but add nothing, so .1826171875 counts as .1826171.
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
    // After a colon the minutes are required; without one they are read only if a digit follows,
    // so +05 stands for +05:00.
    if ((colon || std::isdigit(static_cast<unsigned char>(*at))) && !Number(at, 2, &minutes)) {
        return false;
    }
    if (hours > 23 || minutes > 59) {
        return false;
    }
    *ticks = sign * (hours * 60 + minutes) * 60 * kSignedTicksPerSecond;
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
        DaysSince1601(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
            static_cast<int64_t>(kTicksPerDay) +
        ticks - offset;
    // The offset can move an early time before 1601: 1601-01-01T00:00+01:00 is an hour below zero.
    if (value < 0) {
        return false;
    }
    *fileTime = static_cast<uint64_t>(value);
    return true;
}
