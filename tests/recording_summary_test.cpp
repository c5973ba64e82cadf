#include <gtest/gtest.h>

#include <string>

#include "fake_device.h"
#include "recording_reader.h"
#include "recording_summary.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::string Summary(const RecordingInfo& info) {
    CaptureStdout();
    PrintRecordingSummary("in put.zrl", info);
    return GetCapturedStdout();
}

// Each line of the summary follows a newline and a blank, so label is matched at the start of a
// line and may be just its first letters. The result keeps the blank but has no newline.
std::string Line(const std::string& summary, const std::string& label) {
    const size_t start = summary.find("\n " + label);
    if (start == std::string::npos) {
        return "(missing)";
    }
    const size_t end = summary.find('\n', start + 1);
    return summary.substr(start + 1, end - start - 1);
}

TEST(RecordingSummary, PrintsEveryLineInOrder) {
    // frequency is left at its initial 1000.0. 240000 samples / 1024 gives 234, the rest dropped;
    // 240000 / 4 channels / 1000 Hz is 60 s, or 1.00 min.
    RecordingInfo info;
    info.channelCount = 4;
    info.sampleCount = 240000;
    info.sectorCount = 12;
    info.cycleMode = 1;
    // The third member is the day of the week, so the date shows 7, not 4; the 999 ms are dropped,
    // not rounded up.
    info.startSystemTime = {2026, 3, 4, 7, 9, 5, 3, 999};
    EXPECT_EQ(Summary(info),
              "\n ----------------------------------"
              "\n File              : in put.zrl"
              "\n Cnannels          : 4"
              "\n Freq per Channell : 1000.00"
              "\n Size in samples   : 234Ks"
              "\n Record Time       : 1.00 min."
              "\n Size in sectors   : 12"
              "\n Start date        : 07-03-2026"
              "\n Start time        : 09:05:03"
              "\n Cycle mode        : YES"
              "\n ----------------------------------\n");
}

TEST(RecordingSummary, FiguresAsTheyAreShown) {
    struct Case {
        const char* label;
        int32_t channels;
        double frequency;
        int64_t samples;
        int32_t cycleMode;
        const char* expected;
    };
    // Sizes are divided by 1024 and cut toward zero, so -2047 gives -1, and 2^63 - 1 gives 2^53 -
    // 1. 3 samples on 2 channels at 0.5 Hz last 3 s, or 0.05 min. The time is divided in floating
    // point, so zero channels or a zero frequency end in inf or nan.
    const Case cases[] = {
        {"Size in samples", 1, 1000.0, 1023, 0, " Size in samples   : 0Ks"},
        {"Size in samples", 1, 1000.0, -2047, 0, " Size in samples   : -1Ks"},
        {"Size in samples", 1, 1000.0, 0x7FFFFFFFFFFFFFFFLL, 0,
         " Size in samples   : 9007199254740991Ks"},
        {"Record Time", 2, 0.5, 3, 0, " Record Time       : 0.05 min."},
        {"Record Time", 0, 1000.0, 5, 0, " Record Time       : inf min."},
        {"Record Time", 1, 0.0, -5, 0, " Record Time       : -inf min."},
        {"Record Time", 0, 1000.0, 0, 0, " Record Time       : nan min."},
        {"Cycle mode", 1, 1000.0, 0, 0, " Cycle mode        : NO"},
        {"Cycle mode", 1, 1000.0, 0, -7, " Cycle mode        : YES"},
    };
    for (const Case& c : cases) {
        RecordingInfo info;
        info.channelCount = c.channels;
        info.frequency = c.frequency;
        info.sampleCount = c.samples;
        info.cycleMode = c.cycleMode;
        EXPECT_EQ(Line(Summary(info), c.label), c.expected);
    }
}

TEST(RecordingSummary, DriverThatWritesNothingLeavesThePresets) {
    FakeDevice device;
    RecordingReader reader(&device);
    ASSERT_EQ(reader.Open("recording.zrl"), RecordingReader::kOpened);
    const std::string summary = Summary(reader.Info());
    EXPECT_EQ(Line(summary, "Cnannels"), " Cnannels          : 1");
    EXPECT_EQ(Line(summary, "Freq"), " Freq per Channell : 1000.00");
    EXPECT_EQ(Line(summary, "Size in sectors"), " Size in sectors   : 0");
}

TEST(RecordingSummary, EachPropertyFillsItsField) {
    FakeDevice device;
    device.SetProperty(kPropertyCounterScale, uint32_t{3});
    device.SetProperty(kPropertyChannelCount, int32_t{8});
    device.SetProperty(kPropertyFrequency, 48000.0);
    device.SetProperty(kPropertySampleCount, int64_t{1} << 40);
    device.SetProperty(kPropertySectorCount, uint32_t{4000000000U});
    device.SetProperty(kPropertyCycleMode, int32_t{1});
    device.SetProperty(kPropertyStartFileTime, FILETIME{1, 2});
    device.SetProperty(kPropertyStartSystemTime, SYSTEMTIME{1999, 12, 5, 31, 23, 59, 58, 0});
    RecordingReader reader(&device);
    ASSERT_EQ(reader.Open("recording.zrl"), RecordingReader::kOpened);
    const RecordingInfo& info = reader.Info();
    EXPECT_EQ(info.counterScale, 3U);
    EXPECT_EQ(info.channelCount, 8);
    EXPECT_EQ(info.frequency, 48000.0);
    EXPECT_EQ(info.sampleCount, int64_t{1} << 40);
    EXPECT_EQ(info.sectorCount, 4000000000U);
    EXPECT_EQ(info.cycleMode, 1);
    EXPECT_EQ(info.startFileTime.dwHighDateTime, 2U);
    EXPECT_EQ(info.startSystemTime.wYear, 1999);
    EXPECT_EQ(Line(Summary(info), "Start date"), " Start date        : 31-12-1999");
}

}  // namespace
