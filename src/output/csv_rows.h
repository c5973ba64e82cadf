// The CSV export's text: a header row that holds the start time and names
// the channels, then a row a frame, its time in seconds since the start and
// each channel's value:
//
//   seconds since 2024-01-01T00:00:49.9800000Z,ch0,ch1
//   0,17,-3
//   0.001,18,-2
//
// Commas, "\n" line ends and the same bytes on every platform.
#ifndef ZRL2VOLT_OUTPUT_CSV_ROWS_H_
#define ZRL2VOLT_OUTPUT_CSV_ROWS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "export_facts.h"

// "" when a CSV file can hold the facts; otherwise why not: no time column
// can be written for a frequency that is zero, negative or not finite.
std::string CsvRefusal(const ExportFacts& facts);

// The header row, its line end included.
std::string CsvHeaderRow(const ExportFacts& facts);

// The most characters a frame's time takes: fixed notation spells out every
// digit of a double, down to the smallest.
constexpr size_t kCsvMostTimeChars = 330;
// The most characters a value takes: "-2147483648".
constexpr size_t kCsvMostValueChars = 11;

// The most bytes FormatCsvRows writes for `frames` frames.
constexpr size_t CsvRowsBound(size_t frames, int32_t channels) {
    return frames *
           (kCsvMostTimeChars + static_cast<size_t>(channels) * (1 + kCsvMostValueChars) + 1);
}

// Writes the rows of `frames` frames of `channels` interleaved values, the
// first of them frame `firstFrame` of the file, into `out`, which holds at
// least CsvRowsBound(frames, channels) bytes; returns the bytes written.
// Depends on nothing else, so that blocks can be formatted side by side and
// written in their order.
size_t FormatCsvRows(const int32_t* values, size_t frames, int32_t channels, uint64_t firstFrame,
                     double frequency, char* out);

// The time column's text of frame `frame`: frame / frequency seconds, in the
// shortest fixed notation that reads back as the same double ("0", "0.001",
// "12.5", "100000").
std::string CsvFrameTime(uint64_t frame, double frequency);

#endif  // ZRL2VOLT_OUTPUT_CSV_ROWS_H_
