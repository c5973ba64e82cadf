// Reading back a CSV export, for --info and --verify: its header row, its
// rows, and each row against the values it should hold.
#ifndef ZRL2VOLT_OUTPUT_CSV_PARSE_H_
#define ZRL2VOLT_OUTPUT_CSV_PARSE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a header row (without its line end) says.
struct CsvHeader {
    std::string start;  // the ISO text
    uint64_t startFileTime = 0;
    int32_t channels = 0;
};

// False for a row that is not a header row as CsvHeaderRow writes one.
bool ParseCsvHeader(std::string_view row, CsvHeader* header);

// A row (without its line end): the time's text and the values.
struct CsvRow {
    std::string_view time;
    std::vector<int32_t> values;
};

// False for a row that is not a time and comma-separated 32-bit integers.
bool ParseCsvRow(std::string_view row, CsvRow* parsed);

// "" when the row (without its line end) is what FormatCsvRows writes for
// frame `frame` of `expected` values; otherwise the first difference, as
// "value 81920 (frame 20480, channel 0): 17, expected 18".
std::string CsvRowDifference(std::string_view row, const int32_t* expected, int32_t channels,
                             uint64_t frame, double frequency);

#endif  // ZRL2VOLT_OUTPUT_CSV_PARSE_H_
