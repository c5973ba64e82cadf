#include "csv_rows.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "csv_parse.h"
#include "export_facts_fixture.h"
#include "iso_time.h"

namespace {

std::string Rows(const std::vector<int32_t>& values, int32_t channels, uint64_t firstFrame,
                 double frequency) {
    const size_t frames = values.size() / static_cast<size_t>(channels);
    std::string out(CsvRowsBound(frames, channels), '\0');
    out.resize(FormatCsvRows(values.data(), frames, channels, firstFrame, frequency, out.data()));
    return out;
}

TEST(CsvRows, HeaderRowNamesTheStartAndEveryChannel) {
    EXPECT_EQ(CsvHeaderRow(Facts(1, 1000)), "seconds since 2024-01-01T00:00:49.9800000Z,ch0\n");
    EXPECT_EQ(CsvHeaderRow(Facts(3, 0.5)),
              "seconds since 2024-01-01T00:00:49.9800000Z,ch0,ch1,ch2\n");
    const std::string wide = CsvHeaderRow(Facts(64, 1000));
    EXPECT_EQ(wide.substr(wide.size() - 11), ",ch62,ch63\n");
    CsvHeader header;
    ASSERT_TRUE(ParseCsvHeader(wide.substr(0, wide.size() - 1), &header));
    EXPECT_EQ(header.channels, 64);
    EXPECT_EQ(header.start, "2024-01-01T00:00:49.9800000Z");
    EXPECT_EQ(header.startFileTime, Facts(1, 1).startFileTime);
}

TEST(CsvRows, ARowAFrameItsTimeInTheShortestFixedDigits) {
    struct Case {
        std::vector<int32_t> values;
        int32_t channels;
        uint64_t firstFrame;
        double frequency;
        std::string rows;
    };
    const Case cases[] = {
        {{17, -3, 18, -2, 19, -1}, 2, 0, 1000, "0,17,-3\n0.001,18,-2\n0.002,19,-1\n"},
        {{5, 6}, 1, 25, 2, "12.5,5\n13,6\n"},
        {{0, 1, 2}, 3, 100000000, 1000, "100000,0,1,2\n"},
        {{7}, 1, 1, 0.5, "2,7\n"},
        {{7}, 1, 1, 3, "0.3333333333333333,7\n"},
        {{INT32_MIN, INT32_MAX, 0}, 3, 0, 1, "0,-2147483648,2147483647,0\n"},
        {{}, 4, 0, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rows(c.values, c.channels, c.firstFrame, c.frequency), c.rows);
    }
    std::vector<int32_t> wide(size_t{64} * 2, INT32_MIN);
    EXPECT_EQ(Rows(wide, 64, 0, 1000).size(), 2 * (64 * 12 + 1) + 1 + 5);  // "0", "0.001"
}

// Frequencies of 2^a x 5^b Hz have their times written from integers, which
// must give the double's own shortest digits.
TEST(CsvRows, DecimalTimesAreTheDoublesShortestDigits) {
    const double frequencies[] = {1,       2,    4,     5,     8,    10,    16,    20,     25,
                                  125,     500,  1000,  1024,  3125, 25600, 51200, 100000, 1048576,
                                  9765625, 1e14, 48000, 44100, 3,    0.5,   1e15,  2.5e-3, 12.5};
    const uint64_t starts[] = {0,
                               1,
                               999,
                               123456789,
                               99999999999,
                               999999999999993,
                               (uint64_t{1} << 53) - 3,
                               uint64_t{1} << 60};
    for (const double frequency : frequencies) {
        for (const uint64_t start : starts) {
            const std::vector<int32_t> values(6, 1);
            std::string expected;
            for (uint64_t frame = start; frame < start + 6; ++frame) {
                expected += CsvFrameTime(frame, frequency) + ",1\n";
            }
            EXPECT_EQ(Rows(values, 1, start, frequency), expected) << frequency << " " << start;
        }
    }
    // And frames all over the range the integers take, one at a time.
    uint64_t frame = 88172645463325252ULL;
    for (int i = 0; i < 20000; ++i) {
        frame ^= frame << 13;
        frame ^= frame >> 7;
        frame ^= frame << 17;
        for (const double frequency : {1000.0, 1024.0, 3125.0, 20.0}) {
            const uint64_t at = frame % (uint64_t{1} << (10 + i % 40));
            const int32_t value = 0;
            std::string row(CsvRowsBound(1, 1), '\0');
            row.resize(FormatCsvRows(&value, 1, 1, at, frequency, row.data()));
            ASSERT_EQ(row, CsvFrameTime(at, frequency) + ",0\n") << frequency << " " << at;
        }
    }
}

TEST(CsvRows, TheLongestTimesFitTheirBound) {
    const double longest[] = {std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              std::nextafter(std::numeric_limits<double>::min(), 0.0),
                              std::numeric_limits<double>::infinity()};
    for (const double seconds : longest) {
        char text[kCsvMostTimeChars];
        const auto written =
            std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed);
        EXPECT_EQ(written.ec, std::errc()) << seconds;
    }
}

TEST(CsvRefusal, AnyFrequencyATimeColumnCanBeWrittenFor) {
    EXPECT_EQ(CsvRefusal(Facts(2, 0.5)), "");
    EXPECT_EQ(CsvRefusal(Facts(100000, 1e-9)), "");
    EXPECT_EQ(CsvRefusal(Facts(0, 1000)), "no channels: nothing to write");
    const double kInfinity = std::numeric_limits<double>::infinity();
    const double refused[] = {0, -1000, std::nan(""), kInfinity, -kInfinity};
    const char* const texts[] = {"0", "-1000", "nan", "inf", "-inf"};
    for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
        EXPECT_EQ(CsvRefusal(Facts(2, refused[i])),
                  std::string("csv needs a positive, finite frequency for its time column (this "
                              "recording: ") +
                      texts[i] + " Hz); hdf5 holds any");
    }
}

TEST(CsvParse, RefusesAHeaderRowOfAnotherLayout) {
    const char* const rejected[] = {
        "",
        "seconds since 2024-01-01T00:00:49.9800000Z",
        "seconds since 2024-01-01T00:00:49.98Z,ch0",
        "seconds since 2024-01-01T00:00:49.9800000Z,ch1",
        "seconds since 2024-01-01T00:00:49.9800000Z,ch0,ch2",
        "seconds since 2024-01-01T00:00:49.9800000Z,ch0,",
        "time,ch0",
    };
    for (const char* row : rejected) {
        CsvHeader header;
        EXPECT_FALSE(ParseCsvHeader(row, &header)) << row;
    }
}

TEST(CsvParse, RowsAndTheirFirstDifference) {
    const int32_t expected[] = {17, -3, 8};
    struct Case {
        const char* row;
        const char* difference;
    };
    const Case cases[] = {
        {"0.004,17,-3,8", ""},
        {"0.004,17,-3,9", "value 14 (frame 4, channel 2): 9, expected 8"},
        {"0.004,18,-3,8", "value 12 (frame 4, channel 0): 18, expected 17"},
        {"0.005,17,-3,8", "frame 4: time 0.005, expected 0.004"},
        {"0.004,17,-3", "frame 4: not a row of a time and 3 values"},
        {"0.004,17,-3,8,1", "frame 4: not a row of a time and 3 values"},
        {"0.004,17,-3,8,", "frame 4: not a row of a time and 3 values"},
        {"0.004,17,-3,x", "frame 4: not a row of a time and 3 values"},
        {"0.004,17,-3,2147483648", "frame 4: not a row of a time and 3 values"},
        {"0.004,17,-3,08", "frame 4: not written as zrl2volt writes it"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CsvRowDifference(c.row, expected, 3, 4, 1000), c.difference) << c.row;
    }
    CsvRow row;
    ASSERT_TRUE(ParseCsvRow("12.5,-2147483648,2147483647", &row));
    EXPECT_EQ(row.time, "12.5");
    EXPECT_EQ(row.values, (std::vector<int32_t>{INT32_MIN, INT32_MAX}));
}

}  // namespace
