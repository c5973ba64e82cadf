#include "csv_parse.h"

#include <charconv>

#include "csv_rows.h"
#include "iso_time.h"

namespace {

constexpr std::string_view kTimeTitle = "seconds since ";

// The text up to the next comma or the row's end, taken off the front of `rest`.
std::string_view NextField(std::string_view* rest) {
    const size_t comma = rest->find(',');
    const std::string_view field = rest->substr(0, comma);
    rest->remove_prefix(comma == std::string_view::npos ? rest->size() : comma + 1);
    return field;
}

// A last field that is empty, which NextField would not show.
bool EndsInComma(std::string_view row) {
    return !row.empty() && row.back() == ',';
}

bool ParseValue(std::string_view field, int32_t* value) {
    const char* end = field.data() + field.size();
    const auto parsed = std::from_chars(field.data(), end, *value);
    return !field.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

}  // namespace

bool ParseCsvHeader(std::string_view row, CsvHeader* header) {
    if (row.substr(0, kTimeTitle.size()) != kTimeTitle || EndsInComma(row)) {
        return false;
    }
    row.remove_prefix(kTimeTitle.size());
    header->start = std::string(NextField(&row));
    if (!ParseIsoTime(header->start, &header->startFileTime)) {
        return false;
    }
    header->channels = 0;
    while (!row.empty()) {
        if (NextField(&row) != "ch" + std::to_string(header->channels)) {
            return false;
        }
        ++header->channels;
    }
    return header->channels > 0;
}

bool ParseCsvRow(std::string_view row, CsvRow* parsed) {
    parsed->time = NextField(&row);
    parsed->values.clear();
    if (EndsInComma(row)) {
        return false;
    }
    while (!row.empty()) {
        int32_t value = 0;
        if (!ParseValue(NextField(&row), &value)) {
            return false;
        }
        parsed->values.push_back(value);
    }
    return !parsed->time.empty();
}

std::string CsvRowDifference(std::string_view row, const int32_t* expected, int32_t channels,
                             uint64_t frame, double frequency) {
    std::string written(CsvRowsBound(1, channels), '\0');
    written.resize(FormatCsvRows(expected, 1, channels, frame, frequency, written.data()) - 1);
    if (row == written) {
        return "";
    }
    const std::string at = "frame " + std::to_string(frame);
    CsvRow parsed;
    if (!ParseCsvRow(row, &parsed) || parsed.values.size() != static_cast<size_t>(channels)) {
        return at + ": not a row of a time and " + std::to_string(channels) + " values";
    }
    const std::string time = CsvFrameTime(frame, frequency);
    if (parsed.time != time) {
        return at + ": time " + std::string(parsed.time) + ", expected " + time;
    }
    for (int32_t channel = 0; channel < channels; ++channel) {
        if (parsed.values[channel] != expected[channel]) {
            const uint64_t value = frame * static_cast<uint64_t>(channels) + channel;
            return "value " + std::to_string(value) + " (" + at + ", channel " +
                   std::to_string(channel) + "): " + std::to_string(parsed.values[channel]) +
                   ", expected " + std::to_string(expected[channel]);
        }
    }
    return at + ": not written as zrl2volt writes it";
}
