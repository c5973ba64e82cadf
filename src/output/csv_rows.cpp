#include "csv_rows.h"

#include <charconv>
#include <cmath>

#include "iso_time.h"

namespace {

// Up to 15 significant digits, a decimal survives the trip to the nearest
// double and back, and no shorter decimal reaches the same double.
constexpr uint64_t kExactDecimals = 1000000000000000;  // 10^15

// A frequency of 2^a x 5^b Hz puts every frame at a time of a few decimals,
// frame x scale / 10^decimals, which is exactly the shortest text of the
// double frame / frequency while the product keeps within 15 digits; such a
// time is written from integers, at a fraction of the cost. A scale of 0:
// the times are written from the double.
struct DecimalTimes {
    uint64_t scale = 0;
    int decimals = 0;
    uint64_t unit = 1;  // 10^decimals
};

// For the frames before `endFrame`.
DecimalTimes DecimalTimesOf(double frequency, uint64_t endFrame) {
    DecimalTimes times;
    if (!(frequency >= 1 && frequency < 1e15) || std::floor(frequency) != frequency) {
        return times;
    }
    const auto hertz = static_cast<uint64_t>(frequency);
    for (; times.decimals <= 15; ++times.decimals, times.unit *= 10) {
        if (times.unit % hertz == 0) {
            const uint64_t scale = times.unit / hertz;
            times.scale = endFrame <= kExactDecimals / scale ? scale : 0;
            return times;
        }
    }
    return DecimalTimes();
}

// "12", "12.5", "0.001": the integer part, and the fraction's digits
// without trailing zeros.
char* WriteDecimalTime(char* at, uint64_t frame, const DecimalTimes& times) {
    const uint64_t scaled = frame * times.scale;
    at = std::to_chars(at, at + kCsvMostTimeChars, scaled / times.unit).ptr;
    uint64_t fraction = scaled % times.unit;
    if (fraction == 0) {
        return at;
    }
    int digits = times.decimals;
    for (; fraction % 10 == 0; fraction /= 10) {
        --digits;
    }
    *at++ = '.';
    for (int i = digits - 1; i >= 0; --i, fraction /= 10) {
        at[i] = static_cast<char>('0' + fraction % 10);
    }
    return at + digits;
}

char* WriteTime(char* at, uint64_t frame, double frequency) {
    const double seconds = static_cast<double>(frame) / frequency;
    return std::to_chars(at, at + kCsvMostTimeChars, seconds, std::chars_format::fixed).ptr;
}

}  // namespace

std::string CsvRefusal(const ExportFacts& facts) {
    std::string refusal = ExportRefusal(facts);
    if (!refusal.empty()) {
        return refusal;
    }
    if (!(facts.frequency > 0) || !std::isfinite(facts.frequency)) {
        return "csv needs a positive, finite frequency for its time column (this recording: " +
               FrequencyText(facts.frequency) + " Hz); hdf5 holds any";
    }
    return "";
}

std::string CsvHeaderRow(const ExportFacts& facts) {
    std::string row = "seconds since " + IsoTimeText(facts.startFileTime);
    for (int32_t channel = 0; channel < facts.channels; ++channel) {
        row += ",ch" + std::to_string(channel);
    }
    return row + "\n";
}

size_t FormatCsvRows(const int32_t* values, size_t frames, int32_t channels, uint64_t firstFrame,
                     double frequency, char* out) {
    const DecimalTimes decimal = DecimalTimesOf(frequency, firstFrame + frames);
    char* at = out;
    for (size_t frame = 0; frame < frames; ++frame) {
        at = decimal.scale != 0 ? WriteDecimalTime(at, firstFrame + frame, decimal)
                                : WriteTime(at, firstFrame + frame, frequency);
        for (int32_t channel = 0; channel < channels; ++channel) {
            *at++ = ',';
            at = std::to_chars(at, at + kCsvMostValueChars, *values++).ptr;
        }
        *at++ = '\n';
    }
    return static_cast<size_t>(at - out);
}

std::string CsvFrameTime(uint64_t frame, double frequency) {
    char text[kCsvMostTimeChars];
    return std::string(text, WriteTime(text, frame, frequency));
}
