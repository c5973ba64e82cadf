#include "csv_rows.h"

#include <charconv>
#include <cmath>

#include "iso_time.h"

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
    char* at = out;
    for (size_t frame = 0; frame < frames; ++frame) {
        const double seconds = static_cast<double>(firstFrame + frame) / frequency;
        at = std::to_chars(at, at + kCsvMostTimeChars, seconds, std::chars_format::fixed).ptr;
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
    const double seconds = static_cast<double>(frame) / frequency;
    const auto written = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed);
    return std::string(text, written.ptr);
}
