#include <gtest/gtest.h>

#include <string>

#include "generator_settings.h"
#include "iso_time.h"
#include "recording_builder.h"
#include "recording_writer.h"
#include "test_support.h"

namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns one. After a failed write the test goes on and prints the error.
std::string Generate(const GeneratorSettings& settings, const TempDir& dir, const char* name) {
    std::string error;
    EXPECT_TRUE(WriteRecording(settings, dir.File(name), &error)) << error;
    return ReadFileBytes(dir.File(name));
}

// Three 8-value slots after 5 sectors of 2 channels at 250 Hz, the newest holding 3 values.
GeneratorSettings WrappedRing() {
    GeneratorSettings settings;
    settings.channelCount = 2;
    settings.frequency = 250.0;
    settings.startTime = 123456789;
    settings.sectorSize = 48;
    settings.sectorCount = 3;
    settings.ring = true;
    settings.counterScale = 4;
    settings.streamValues = 35;
    return settings;
}

// Matches, byte for byte, a wrapped ring written from the format's table:
// three 8-value slots after 5 sectors, the newest holding 3 values.
TEST(Zrlgen, WritesTheFormatByteForByte) {
    const GeneratorSettings settings = WrappedRing();
    // Channel count, frequency and sector size are left at the builder's defaults, 2, 250 Hz and
    // 48, which are also the settings of WrappedRing.
    TestRecording expected;
    expected.counterScale = 4;
    expected.cycleMode = 1;
    expected.startTime = 123456789;
    // Of the 35 values 8 + 3 + 8 are left, as sectors 0 and 1 have been overwritten.
    expected.sampleCount = 19;
    // Sector n lies in slot n % 3, so sectors 3 and 4 took the slots of 0 and 1. The counters are
    // the sector's start and end in the stream divided by the scale: sector 3 spans 24 to 32,
    // which over 4 gives 6 and 8. Sector 4 ends at 10 although it holds only 3 values.
    expected.sectors = {{6, 8, {24, 25, 26, 27, 28, 29, 30, 31}},
                        {8, 10, {32, 33, 34}},
                        {4, 6, {16, 17, 18, 19, 20, 21, 22, 23}}};
    TempDir dir;
    EXPECT_EQ(Generate(settings, dir, "r.zrl"), BuildRecording(expected));
}

TEST(Zrlgen, SameSettingsSameBytes) {
    GeneratorSettings settings;
    settings.pattern = SamplePattern::kSine;
    settings.ring = true;
    settings.sectorCount = 50;
    // At 1020 values a sector, 50 sectors hold 51000, so a stream of 125477 values wraps the ring
    // more than once and ends in a partly filled sector.
    settings.streamValues = 1020 * 123 + 17;
    TempDir dir;
    EXPECT_EQ(Generate(settings, dir, "a.zrl"), Generate(settings, dir, "b.zrl"));
}

TEST(Zrlgen, RefusesSettingsThatMakeNoRecording) {
    struct Case {
        const char* name;
        void (*change)(GeneratorSettings*);
    };
    // Each case changes one setting that alone has to cause the refusal. 4098 is even, but not a
    // multiple of 4.
    const Case cases[] = {
        {"no channel", [](GeneratorSettings* s) { s->channelCount = 0; }},
        {"zero frequency", [](GeneratorSettings* s) { s->frequency = 0; }},
        {"odd sector size", [](GeneratorSettings* s) { s->sectorSize = 4098; }},
        {"scale above a sector", [](GeneratorSettings* s) { s->counterScale = 1021; }},
        {"ring without sectors", [](GeneratorSettings* s) { s->ring = true; }},
        {"linear overflow", [](GeneratorSettings* s) { s->sectorCount = 1; }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        GeneratorSettings settings;
        // Set before the change is applied. It gives the overflow case more values than its single
        // sector can take.
        settings.streamValues = 2000;
        c.change(&settings);
        std::string error;
        EXPECT_FALSE(WriteRecording(settings, dir.File("r.zrl"), &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(IsoTime, ParsesDatesTimesAndOffsets) {
    // Times count units of 100 nanoseconds from the start of 1601, so a day has 86400 * 10000000
    // of them.
    constexpr uint64_t kDay = 864000000000ULL;
    const uint64_t leapDay = 145790 * kDay;
    struct Case {
        const char* text;
        uint64_t expected;
    };
    // An offset is subtracted to reach UTC. 12:34:56 is second 45296; at +02:00 that becomes 45296
    // - 7200 = 38096, and at -01:30 it becomes 45296 + 5400 = 50696. The seventh decimal is a
    // single unit.
    const Case cases[] = {
        {"1601-01-01", 0},
        {"2000-02-29", leapDay},
        {"2000-02-29T12:34", leapDay + 45240ULL * 10000000},
        {"2000-02-29T12:34:56Z", leapDay + 45296ULL * 10000000},
        {"2000-02-29 12:34:56.789", leapDay + 45296789ULL * 10000},
        {"2000-02-29T12:34:56.0000001", leapDay + 45296ULL * 10000000 + 1},
        {"2000-02-29T12:34:56+02:00", leapDay + 38096ULL * 10000000},
        {"2000-02-29T12:34:56-0130", leapDay + 50696ULL * 10000000},
    };
    for (const Case& c : cases) {
        // Starts at 1, so that the expected 0 of 1601-01-01 shows that the parser really wrote it.
        uint64_t time = 1;
        EXPECT_TRUE(ParseIsoTime(c.text, &time)) << c.text;
        EXPECT_EQ(time, c.expected) << c.text;
    }
    // Among these, 1999 is no leap year, and midnight of 1601-01-01 at +01:00 is an hour before
    // the first time that can be expressed.
    for (const char* bad :
         {"", "2000", "1999-02-29", "2000-13-01", "2000-01-01T24:00", "2000-01-01T12:00:00X",
          "1600-12-31", "1601-01-01T00:00+01:00", "2000-01-01T12:00:00.", "2000-1-01"}) {
        uint64_t time = 0;
        EXPECT_FALSE(ParseIsoTime(bad, &time)) << bad;
    }
}

TEST(ZrlgenProgram, HelpNamesEveryOptionAndBadOptionsFail) {
    const std::string program = BuildPath(ZRLGEN_PATH);
    const ProcessResult help = RunProcess({program, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--channels", "--frequency", "--start", "--samples", "--duration", "--sector-size",
          "--sectors", "--mode", "--overwritten", "--scale", "--pattern"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
    TempDir dir;
    EXPECT_EQ(RunProcess({program, "--mode", "circle", dir.File("r.zrl")}).exitCode, 2);
    EXPECT_EQ(RunProcess({program, "--samples", "10"}).exitCode, 2);
    EXPECT_FALSE(FileExists(dir.File("r.zrl")));
}

TEST(ZrlgenProgram, OverwrittenRingFromTheCommandLine) {
    TempDir dir;
    const std::string path = dir.File("r.zrl");
    const ProcessResult run =
        RunProcess({BuildPath(ZRLGEN_PATH), "--mode", "ring", "--sectors", "3", "--sector-size",
                    "48", "--overwritten", "11", "--channels", "2", "--frequency", "250", "--scale",
                    "4", "--start", "1601-01-01T00:00:12.3456789Z", path});
    ASSERT_EQ(run.exitCode, 0);
    const std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 512U + 3 * 48);
    // The same ring as in WritesTheFormatByteForByte: 24 values fill it, 11 more wrap it.
    const GeneratorSettings settings = WrappedRing();
    EXPECT_EQ(bytes, Generate(settings, dir, "expected.zrl"));
}

}  // namespace
