#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file.h"
#include "file_snapshot.h"
#include "generator_settings.h"
#include "iso_time.h"
#include "options.h"
#include "recording_builder.h"
#include "recording_format.h"
#include "recording_writer.h"
#include "test_support.h"

namespace {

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
    TestRecording expected;
    expected.counterScale = 4;
    expected.cycleMode = 1;
    expected.startTime = 123456789;
    expected.sampleCount = 19;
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
    settings.streamValues = 1020 * 123 + 17;
    TempDir dir;
    EXPECT_EQ(Generate(settings, dir, "a.zrl"), Generate(settings, dir, "b.zrl"));
}

TEST(Zrlgen, RefusesSettingsThatMakeNoRecording) {
    struct Case {
        const char* name;
        void (*change)(GeneratorSettings*);
    };
    const Case cases[] = {
        {"no channel", [](GeneratorSettings* s) { s->channelCount = 0; }},
        {"zero frequency", [](GeneratorSettings* s) { s->frequency = 0; }},
        {"odd sector size", [](GeneratorSettings* s) { s->sectorSize = 4098; }},
        {"scale above a sector", [](GeneratorSettings* s) { s->counterScale = 1021; }},
        {"scale not dividing a sector", [](GeneratorSettings* s) { s->counterScale = 8; }},
        {"ring without sectors", [](GeneratorSettings* s) { s->ring = true; }},
        {"linear overflow", [](GeneratorSettings* s) { s->sectorCount = 1; }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        GeneratorSettings settings;
        settings.streamValues = 2000;
        c.change(&settings);
        std::string error;
        EXPECT_FALSE(WriteRecording(settings, dir.File("r.zrl"), &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(IsoTime, ParsesDatesTimesAndOffsets) {
    constexpr uint64_t kDay = 864000000000ULL;
    const uint64_t leapDay = 145790 * kDay;
    struct Case {
        const char* text;
        uint64_t expected;
    };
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
        uint64_t time = 1;
        EXPECT_TRUE(ParseIsoTime(c.text, &time)) << c.text;
        EXPECT_EQ(time, c.expected) << c.text;
    }
    for (const char* bad :
         {"", "2000", "1999-02-29", "2000-13-01", "2000-01-01T24:00", "2000-01-01T12:00:00X",
          "1600-12-31", "1601-01-01T00:00+01:00", "2000-01-01T12:00:00.", "2000-1-01"}) {
        uint64_t time = 0;
        EXPECT_FALSE(ParseIsoTime(bad, &time)) << bad;
    }
}

// ParseOptions on `args`, which follow the program's name.
bool Parse(std::vector<std::string> args, Options* options, std::string* error) {
    args.insert(args.begin(), "zrlgen");
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return ParseOptions(static_cast<int>(args.size()), argv.data(), options, error);
}

TEST(ZrlgenOptions, LongAndShortFormsInAnyOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        void (*expect)(GeneratorSettings*);  // on the defaults, 60 s of 4 channels
        const char* output;
    };
    const Case cases[] = {
        {"--name=value",
         {"--channels=2", "--duration=1", "x.zrl"},
         [](GeneratorSettings* s) {
             s->channelCount = 2;
             s->streamValues = 2000;
         },
         "x.zrl"},
        {"--name value and short forms",
         {"-c", "2", "-f", "50", "-d", "3", "-p", "sine", "-t", "1601-01-01T00:00:01", "y"},
         [](GeneratorSettings* s) {
             s->channelCount = 2;
             s->frequency = 50;
             s->streamValues = 300;
             s->pattern = SamplePattern::kSine;
             s->startTime = 10000000;
         },
         "y"},
        {"short values attached",
         {"-c3", "-n100", "-S64", "-N9", "x.zrl"},
         [](GeneratorSettings* s) {
             s->channelCount = 3;
             s->streamValues = 100;
             s->sectorSize = 64;
             s->sectorCount = 9;
         },
         "x.zrl"},
        {"the output first",
         {"x.zrl", "-m", "ring", "-N", "3", "-S", "48", "--overwritten", "11"},
         [](GeneratorSettings* s) {
             s->ring = true;
             s->sectorCount = 3;
             s->sectorSize = 48;
             s->streamValues = 35;
         },
         "x.zrl"},
        {"a unique prefix, the last of a repeated option",
         {"--chan", "2", "--scale=5", "--channels=1", "--samp=7", "x.zrl"},
         [](GeneratorSettings* s) {
             s->channelCount = 1;
             s->counterScale = 5;
             s->streamValues = 7;
         },
         "x.zrl"},
        {"an output named like an option, after --",
         {"-n", "5", "--", "-x.zrl"},
         [](GeneratorSettings* s) { s->streamValues = 5; },
         "-x.zrl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        std::string error;
        ASSERT_TRUE(Parse(c.args, &options, &error)) << error;
        GeneratorSettings expected;
        expected.streamValues = 240000;
        ParseIsoTime("2024-01-01T00:00:00Z", &expected.startTime);
        c.expect(&expected);
        const GeneratorSettings& got = options.settings;
        EXPECT_EQ(got.channelCount, expected.channelCount);
        EXPECT_EQ(got.frequency, expected.frequency);
        EXPECT_EQ(got.startTime, expected.startTime);
        EXPECT_EQ(got.streamValues, expected.streamValues);
        EXPECT_EQ(got.sectorSize, expected.sectorSize);
        EXPECT_EQ(got.sectorCount, expected.sectorCount);
        EXPECT_EQ(got.ring, expected.ring);
        EXPECT_EQ(got.counterScale, expected.counterScale);
        EXPECT_EQ(got.pattern, expected.pattern);
        EXPECT_EQ(options.outputPath, c.output);
        EXPECT_FALSE(options.help);
    }
}

TEST(ZrlgenOptions, EachMisuseIsNamedInOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--mode", "circle", "x.zrl"}, "bad value for --mode: 'circle'"},
        {{"-c", "-2", "x.zrl"}, "bad value for --channels: '-2'"},
        {{"--frequency=fast", "x.zrl"}, "bad value for --frequency: 'fast'"},
        {{"--start", "2024-02-30", "x.zrl"}, "bad value for --start: '2024-02-30'"},
        {{"--scale", "0", "x.zrl"}, "bad value for --scale: '0'"},
        {{"-d", "-1", "x.zrl"}, "bad value for --duration: '-1'"},
        {{"--samples=1e3", "x.zrl"}, "bad value for --samples: '1e3'"},
        {{"--samples", "10", "--duration", "2", "x.zrl"},
         "--duration cannot be given with --samples"},
        {{"--overwritten=3", "-n", "2", "x.zrl"}, "--samples cannot be given with --overwritten"},
        {{"--frobnicate=1", "x.zrl"}, "unknown option '--frobnicate'"},
        {{"-q", "x.zrl"}, "unknown option '-q'"},
        {{"--sector=48", "x.zrl"}, "ambiguous option '--sector'"},
        {{"x.zrl", "--channels"}, "option --channels needs a value"},
        {{"x.zrl", "-S"}, "option --sector-size needs a value"},
        {{"--help=yes"}, "option --help takes no value"},
        {{"x.zrl", "y.zrl"}, "more than one output file: 'x.zrl' and 'y.zrl'"},
        {{"-c", "2"}, "no output file"},
        {{"--overwritten", "5", "x.zrl"}, "--overwritten needs --mode ring and --sectors"},
        // Values that parse but make no recording are usage errors too.
        {{"--channels", "0", "x.zrl"}, "the channel count must be at least 1"},
        {{"-S", "30", "x.zrl"}, "the sector size must be a multiple of 4 from 32 to 1048576"},
        {{"-m", "ring", "x.zrl"}, "a ring recording needs --sectors"},
        // A counter times the scale must be its sector's first position.
        {{"-c", "8", "-m", "ring", "-N", "16", "-S", "4096", "--scale", "8", "x.zrl"},
         "--scale 8 does not divide the 1020 values of a 4096-byte sector"},
        {{"-S", "48", "--scale=9", "x.zrl"},
         "--scale 9 does not divide the 8 values of a 48-byte sector"},
        {{"-S", "30", "--scale=7", "x.zrl"},
         "the sector size must be a multiple of 4 from 32 to 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Options options;
        std::string error;
        EXPECT_FALSE(Parse(c.args, &options, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ZrlgenOptions, HelpWinsOverWhatFollows) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-h"},
                                                 {"-c", "2", "--help", "--frobnicate"},
                                                 {"x.zrl", "y.zrl", "--he"}}) {
        Options options;
        std::string error;
        EXPECT_TRUE(Parse(args, &options, &error)) << error;
        EXPECT_TRUE(options.help);
    }
}

TEST(ZrlgenProgram, HelpOnStandardOutputAndUsageErrorsExit2) {
    const std::string program = BuildPath(ZRLGEN_PATH);
    const ProcessResult help = RunProcess({program, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text :
         {"-c, --channels", "-f, --frequency", "-t, --start", "-n, --samples", "-d, --duration",
          "-S, --sector-size", "-N, --sectors", "-m, --mode", "--overwritten", "--scale",
          "-p, --pattern", "amplitude 1000000", "-h, --help"}) {
        EXPECT_NE(help.output.find(text), std::string::npos) << text;
    }
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--mode", "circle", dir.File("r.zrl")},
          {"--samples", "10"},
          {"--channels", "0", dir.File("r.zrl")},
          {"--scale", "8", dir.File("r.zrl")},
          {"--frobnicate", dir.File("r.zrl")}}) {
        std::vector<std::string> command = args;
        command.insert(command.begin(), program);
        const ProcessResult run = RunProcess(command);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_EQ(run.output, "") << args[0];  // the message goes to standard error
    }
    EXPECT_FALSE(FileExists(dir.File("r.zrl")));
    ASSERT_EQ(RunProcess({program, "--channels=2", "--duration=1", dir.File("r.zrl")}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir.File("r.zrl")).substr(kChannelCountOffset, 4),
              std::string("\2\0\0\0", 4));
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

// One second of the defaults, which `zrlgen -d 1 PATH` writes.
std::vector<std::string> OneSecondInto(const std::string& path) {
    return {BuildPath(ZRLGEN_PATH), "-d", "1", path};
}

TEST(ZrlgenProgram, ReplacesOnlyAnEmptyFileOrAnEarlierRecording) {
    TempDir fresh;
    ASSERT_EQ(RunProcess(OneSecondInto(fresh.File("new.zrl"))).exitCode, 0);
    const std::string written = ReadFileBytes(fresh.File("new.zrl"));
    const char kNotARecording[] = "not a recording; left as it is";
    struct Case {
        const char* file;
        std::string before;
        bool heldByAnotherRun;
        const char* refusal;  // null: the recording is written
    };
    const Case cases[] = {
        {"notes.txt", "the user's notes\n", false, kNotARecording},
        {"magic-cut-short.zrl", "ZRLSDRE", false, kNotARecording},
        {"held-by-another-run.zrl", written, true, "being written by another run"},
        {"empty.zrl", "", false, nullptr},
        {"longer-recording.zrl", written + written, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const std::string path = dir.File(c.file);
        WriteFileBytes(path, c.before);
        const FolderState before = SnapshotFolder(dir.path());
        OpenRefusal refusal = OpenRefusal::kNone;
        const OutputHandle other =
            c.heldByAnotherRun ? OpenOutputFile(path.c_str(), &refusal) : kNoFile;
        ASSERT_TRUE(!c.heldByAnotherRun || (other != kNoFile && LockForThisRun(other)));
        const ProcessResult run = RunProcess(OneSecondInto(path));
        if (other != kNoFile) {
            CloseFile(other);
        }
        EXPECT_EQ(run.output, "");
        if (c.refusal != nullptr) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.errors, AsConsoleOutput("zrlgen: " + path + ": " + c.refusal + "\n"));
            EXPECT_EQ(SnapshotFolder(dir.path()), before);
        } else {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.errors, "");
            EXPECT_EQ(ReadFileBytes(path), written);
        }
    }
}

// Whatever stops a write ends the run with status 1 and the system's words
// for it, never with a signal.
TEST(ZrlgenProgram, AnOutputThatCannotBeWrittenSaysWhyAndExits1) {
    TempDir dir;
    MakeDirectory(dir.File("folder"));
    struct Case {
        std::string path;
        const char* reason;  // null: the system's words, whatever they are here
    };
    std::vector<Case> cases = {{dir.File("missing/out.zrl"), nullptr},
                               {dir.File("folder"), nullptr}};
    if (!AlwaysFullDevice().empty()) {
        cases.push_back({AlwaysFullDevice(), "No space left on device"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ProcessResult run = RunProcess(OneSecondInto(c.path));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, "");
        const std::string line = "zrlgen: " + c.path + ": ";
        if (c.reason != nullptr) {
            EXPECT_EQ(run.errors, AsConsoleOutput(line + c.reason + "\n"));
        } else {
            EXPECT_EQ(run.errors.rfind(line, 0), 0U) << run.errors;
            EXPECT_GT(run.errors.size(), line.size() + 1) << run.errors;
            EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        }
    }
    EXPECT_FALSE(FileExists(dir.File("missing")));
}

TEST(ZrlgenProgram, AFileSizeLimitEndsTheRunWithItsReason) {
    TempDir dir;
    const std::string path = dir.File("r.zrl");
    ChildSetup setup;
    setup.fileSizeLimit = 50000;  // less than the 160 KB of ten seconds
    ProcessResult run;
    if (!RunProcessWith({BuildPath(ZRLGEN_PATH), "-d", "10", path}, "", setup, &run)) {
        GTEST_SKIP() << "no file size limits here";
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "zrlgen: " + path + ": File too large\n");
}

TEST(ZrlgenProgram, HelpThatCannotBeWrittenFails) {
    ChildSetup setup;
    setup.outputUnread = true;
    ProcessResult run;
    if (!RunProcessWith({BuildPath(ZRLGEN_PATH), "--help"}, "", setup, &run)) {
        GTEST_SKIP() << "no unread pipes here";
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "zrlgen: standard output: Broken pipe\n");
}

}  // namespace
