// The tool as a user runs it: its exact output, exit status and files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "block_values.h"
#include "output_header.h"
#include "process_test.h"
#include "zrlvolt_bytes.h"

namespace {

class EndToEndTest : public ProcessTest {
protected:
    // A recording for the fixture driver: the properties it answers.
    std::string FixtureRecording(const std::string& name, const std::string& script) const {
        std::string path = dir.File(name);
        WriteFileBytes(path, script);
        return path;
    }
};

TEST_F(EndToEndTest, UsageLineWithoutArgumentsHelpOnRequest) {
    ExpectOutput(Run({}), kUsageText, 0);
    for (const char* help : {"-h", "--help", "/?"}) {
        const ProcessResult result = Run({help});
        EXPECT_EQ(result.output.rfind(AsConsoleOutput(kUsageText), 0), 0U) << help;
        for (const char* topic :
             {"Dat.ZRL", "--info [--json] FILE...", "--verify [--json] RECORDING OUTPUT",
              "--version", "ZRL2VOLT_REGISTRY", "Exit status"}) {
            EXPECT_NE(result.output.find(topic), std::string::npos) << help << ": " << topic;
        }
        EXPECT_EQ(result.exitCode, 0);
    }
}

TEST_F(EndToEndTest, VersionIsTheProjects) {
    // The version macro must expand to a string literal, since it is joined to its neighbours at
    // compile time.
    ExpectOutput(Run({"--version"}), "zrl2volt " ZRL2VOLT_VERSION "\n", 0);
}

TEST_F(EndToEndTest, CommandLinesThatMakeNoSenseSayWhy) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus", "out.zrl"}, "unknown option --bogus"},
        {{"--"}, "unknown option --"},
        {{"--json"}, "--json goes after --info or --verify"},
        {{"--json", "--info", "a.zrl"}, "--json goes after --info or --verify"},
        {{"--version", "x"}, "--version takes nothing after it"},
        {{"--help", "x"}, "--help takes nothing after it"},
        {{"--info"}, "--info takes one file or more"},
        {{"--info", "--json"}, "--info takes one file or more"},
        {{"--info", "a.zrl", "--json"}, "--json goes after --info or --verify"},
        {{"--info", "--json", "a.zrl", "--version"}, "--version goes first"},
        {{"--info", "--bogus"}, "unknown option --bogus"},
        {{"--verify"}, "--verify takes a recording and an output"},
        {{"--verify", "a.zrl"}, "--verify takes a recording and an output"},
        {{"--verify", "--json", "a.zrl"}, "--verify takes a recording and an output"},
        {{"--verify", "a.zrl", "b.zrl", "c.zrl"}, "--verify takes a recording and an output"},
        {{"--verify", "a.zrl", "--json", "b.zrl"}, "--json goes after --info or --verify"},
        {{"--verify", "--info", "a.zrl"}, "--info goes first"},
    };
    for (const auto& [args, problem] : cases) {
        SCOPED_TRACE(args[0] + " ... (" + std::to_string(args.size()) + ")");
        const ProcessResult result = Run(args);
        ExpectOutput(result, kUsageText, 2);
        EXPECT_EQ(result.errors, AsConsoleOutput("zrl2volt: " + problem + "\n" + kHintText));
        EXPECT_EQ(ListDirectory(dir.path()), std::vector<std::string>());
    }
}

// A conversion's recording is a path, whatever it begins with but --, and
// the arguments after the second are not looked at.
TEST_F(EndToEndTest, ConversionArgumentsAreNoOptions) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-x"}, {"-", "out.zrl"}, {"a.zrl", "b.zrl", "--bogus"}}) {
        SCOPED_TRACE(args[0]);
        ExpectOutput(Run(args), std::string(kDriverNotFoundText) + kInvalidFileText, 1);
    }
}

TEST_F(EndToEndTest, RefusedRecordingFails) {
    UseDriver(BuildPath(FIXTURE_DRIVER));
    const std::string path = FixtureRecording("refused file.zrl", "refuse\n");
    const ProcessResult result = Run({path});
    ExpectOutput(result, RefusedText(path) + kInvalidFileText, 1);
    EXPECT_EQ(result.errors, ReasonText(path, "not a recording the driver accepts"));
    EXPECT_FALSE(FileExists(dir.File("Dat.ZRL")));
}

TEST_F(EndToEndTest, PrintsTheSummaryAndWritesDatZrlByDefault) {
    UseDriver(BuildPath(FIXTURE_DRIVER));
    const std::string path =
        FixtureRecording("four.zrl",
                         "2 4\n4 1000\n6 240000\n7 3\n5 0\n8 2026 12 5 18 7 4 9 0\n"
                         "9 134420510490000000\n");
    const std::string figures =
        "\n Cnannels          : 4\n Freq per Channell : 1000.00\n Size in samples   : 234Ks"
        "\n Record Time       : 1.00 min.\n Size in sectors   : 3"
        "\n Start date        : 18-12-2026\n Start time        : 07:04:09"
        "\n Cycle mode        : NO";
    ExpectOutput(Run({path}), SummaryText(path, figures) + kSavedText, 0);
    EXPECT_EQ(ReadFileBytes(dir.File("Dat.ZRL")).size(), kOutputHeaderSize);
}

TEST_F(EndToEndTest, SecondArgumentNamesTheOutputAndFurtherOnesAreIgnored) {
    UseDriver(BuildPath(FIXTURE_DRIVER));
    // No property but the start time, which the output must be able to keep.
    const std::string path = FixtureRecording("empty.zrl", "9 134420510490000000\n");
    const std::string out = dir.File("named output.zrl");
    const ProcessResult result = Run({path, out, "extra", "more"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(FileExists(out));
    EXPECT_FALSE(FileExists(dir.File("Dat.ZRL")));
    EXPECT_NE(result.output.find(AsConsoleOutput("\n Cnannels          : 1\n Freq per Channell : "
                                                 "1000.00")),
              std::string::npos);
}

class ConversionTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        UseDriver(BuildPath(QV918E_DRIVER));
    }

    // Times are counted in units of 100 ns. A creation time of 0 is taken as not available and is
    // left out of the comparison.
    void ExpectTimes(const std::string& path, uint64_t time) {
        const FileTimes times = GetFileTimes(path);  // before any read moves the access time
        EXPECT_EQ(times.lastWrite, time);
        EXPECT_EQ(times.lastAccess, time);
        if (times.creation != 0) {
            EXPECT_EQ(times.creation, time);
        }
    }
};

TEST_F(ConversionTest, RingRecordingStartsAtItsOldestValue) {
    // 200 sectors of 124 values, 2.5 rings overwritten: the oldest data,
    // sector 500 of the stream, lies in slot 100.
    const std::string recording =
        Generate("ring.zrl", {"--channels", "4", "--frequency", "1000", "--sector-size", "512",
                              "--sectors", "200", "--mode", "ring", "--overwritten", "62000"});
    const std::string before = ReadFileBytes(recording);
    const std::string out = dir.File("ring.volt");
    const std::string figures =
        "\n Cnannels          : 4\n Freq per Channell : 1000.00\n Size in samples   : 24Ks"
        "\n Record Time       : 0.10 min.\n Size in sectors   : 200"
        "\n Start date        : 17-05-2024\n Start time        : 08:30:00"
        "\n Cycle mode        : YES";
    ExpectOutput(Run({recording, out}),
                 SummaryText(recording, figures) +
                     "\r Scan = 0 sec.      \r Scan = 128 sec.      "
                     "\n First sector Found! Sector = 100, 500 \n"
                     "\r Save = 0 Ks.      \r Save = 8 Ks.      \r Save = 16 Ks.      "
                     "\r Save = 24 Ks.      " +
                     kSavedText,
                 0);
    // 500 sectors x 124 values at 4 x 1000 values a second: 15.5 s later.
    ExpectTimes(out, kGeneratedStart + 155000000);
    EXPECT_EQ(ReadFileBytes(out), ZrlvoltHeaderBytes(4, 1000.0) + RampSampleBytes(62000, 24800));
    EXPECT_EQ(ReadFileBytes(recording), before);
}

// A ring's oldest sector may begin inside a frame when its values are no
// multiple of the channel count: the output then starts at the next frame,
// so that its first value is channel 0's, and its start time is that frame's.
TEST_F(ConversionTest, RingOutputBeginsWithAWholeFrame) {
    struct Case {
        const char* what;
        int32_t channels;
        uint32_t sectorValues;  // the sector size's values
        uint32_t sectors;
        uint64_t written;  // values the device wrote in all
    };
    const Case cases[] = {
        {"3 channels, 124 values a sector", 3, 124, 200, uint64_t{124} * 700},
        {"7 channels", 7, 1020, 50, uint64_t{1020} * 123 + 17},
        {"8 channels, as a user met it", 8, 1020, 100, uint64_t{8} * 1000 * 60},
        {"64 channels", 64, 1020, 30, uint64_t{1020} * 77},
        {"4 channels: every sector begins a frame", 4, 1020, 30, uint64_t{1020} * 77 + 8},
        {"more values left out than a block", 10000, 124, 200, uint64_t{124} * 290},
    };
    for (const Case& c : cases) {
        const uint64_t newest = (c.written + c.sectorValues - 1) / c.sectorValues - 1;
        const uint64_t oldest = (newest + 1 - c.sectors) * c.sectorValues;  // the ring has wrapped
        const uint64_t first = (oldest + c.channels - 1) / c.channels * c.channels;
        const uint64_t count = c.written - first;
        const std::string recording =
            Generate("ring.zrl", {"--channels", std::to_string(c.channels), "--frequency", "1000",
                                  "--sector-size", std::to_string(c.sectorValues * 4 + 16),
                                  "--sectors", std::to_string(c.sectors), "--mode", "ring",
                                  "--samples", std::to_string(c.written)});
        const std::string out = dir.File("ring.volt");
        const ProcessResult result = Run({recording, out});
        EXPECT_EQ(result.exitCode, 0) << c.what << result.output;
        const std::string found = "\n First sector Found! Sector = " +
                                  std::to_string(oldest / c.sectorValues % c.sectors) + ", " +
                                  std::to_string(oldest / c.sectorValues) + " \n";
        EXPECT_NE(result.output.find(AsConsoleOutput(found)), std::string::npos) << c.what;
        const auto shift =
            static_cast<uint64_t>(static_cast<double>(first) / (c.channels * 1000.0) * 1.0e7);
        ExpectTimes(out, kGeneratedStart + shift);
        EXPECT_EQ(ReadFileBytes(out),
                  ZrlvoltHeaderBytes(c.channels, 1000.0) +
                      RampSampleBytes(static_cast<int32_t>(first), static_cast<int32_t>(count)))
            << c.what;
    }
}

// However the recording's end falls on the copy's blocks, the output holds
// every value and the console shows a line for each block read.
TEST_F(ConversionTest, EveryLengthIsCopiedWholeWithItsProgressLines) {
    struct Case {
        const char* what;
        int32_t values;
        const char* figures;  // size in Ks, record time, sectors
        const char* progress;
    };
    const Case cases[] = {
        {"inside the first block", 100,
         "0Ks\n Record Time       : 0.00 min.\n Size in sectors   : 1", "\r Save = 0 Ks.      "},
        {"on a block's end", kBlockValues,
         "8Ks\n Record Time       : 0.03 min.\n Size in sectors   : 9", "\r Save = 0 Ks.      "},
        {"one value past a block", kBlockValues + 1,
         "8Ks\n Record Time       : 0.03 min.\n Size in sectors   : 9",
         "\r Save = 0 Ks.      \r Save = 8 Ks.      "},
        {"many blocks", kBlockValues * 5 + 77,
         "40Ks\n Record Time       : 0.17 min.\n Size in sectors   : 41",
         "\r Save = 0 Ks.      \r Save = 8 Ks.      \r Save = 16 Ks.      "
         "\r Save = 24 Ks.      \r Save = 32 Ks.      \r Save = 40 Ks.      "},
    };
    for (const Case& c : cases) {
        const std::string recording =
            Generate("linear.zrl", {"--samples", std::to_string(c.values)});
        const std::string out = dir.File("linear.volt");
        const std::string figures =
            std::string(
                "\n Cnannels          : 4\n Freq per Channell : 1000.00\n Size in samples   : ") +
            c.figures +
            "\n Start date        : 17-05-2024\n Start time        : 08:30:00"
            "\n Cycle mode        : NO";
        ExpectOutput(Run({recording, out}),
                     SummaryText(recording, figures) + c.progress + kSavedText, 0);
        EXPECT_EQ(ReadFileBytes(out), ZrlvoltHeaderBytes(4, 1000.0) + RampSampleBytes(0, c.values))
            << c.what;
    }
}

TEST_F(ConversionTest, LinearRecordingKeepsItsOrderAndStart) {
    const std::string recording = Generate(
        "linear.zrl",
        {"--channels", "3", "--frequency", "500", "--sector-size", "4096", "--samples", "20000"});
    const std::string out = dir.File("linear.volt");
    const ProcessResult result = Run({recording, out});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.find("Scan"), std::string::npos);
    EXPECT_NE(result.output.find(AsConsoleOutput("\n Cycle mode        : NO\n")),
              std::string::npos);
    ExpectTimes(out, kGeneratedStart);
    EXPECT_EQ(ReadFileBytes(out), ZrlvoltHeaderBytes(3, 500.0) + RampSampleBytes(0, 20000));
}

// The info mode: what a file holds, in both forms, from one list of facts.
struct ExpectedFact {
    // Written as in the JSON form, with underscores; the plain form shows them as spaces.
    const char* key;
    std::string plain;
    std::string json;
};
using ExpectedFacts = std::vector<ExpectedFact>;

// The plain form shows the text as it is, the JSON form as a quoted string.
ExpectedFact Text(const char* key, const std::string& text) {
    return {key, text, JsonText(text)};
}

// Numbers are held as text so that the exact digits are compared. They read the same in both forms
// and stand unquoted in JSON.
ExpectedFact Number(const char* key, const std::string& number) {
    return {key, number, number};
}

std::string PlainBlock(const ExpectedFacts& facts) {
    std::string block;
    for (const ExpectedFact& fact : facts) {
        // A copy, as the key's own underscores are still needed for JSON: `sector_size` turns into
        // `sector size: 4096` here.
        std::string words = fact.key;
        for (char& c : words) {
            c = c == '_' ? ' ' : c;
        }
        block += words + ": " + fact.plain + "\n";
    }
    return block;
}

std::string JsonLine(const ExpectedFacts& facts) {
    std::string line;
    for (const ExpectedFact& fact : facts) {
        // The opening brace comes with the first fact, so the list must not be empty.
        line += std::string(line.empty() ? "{" : ",") + "\"" + fact.key + "\":" + fact.json;
    }
    return line + "}\n";
}

class InfoTest : public ConversionTest {
protected:
    // Both forms of the report on `files`, and that nothing in the folder changed.
    void ExpectReports(const std::vector<std::string>& files,
                       const std::vector<ExpectedFacts>& reports, int status) {
        const FolderState before = Snapshot();
        std::string plain;
        std::string json;
        for (const ExpectedFacts& report : reports) {
            plain += (plain.empty() ? "" : "\n") + PlainBlock(report);
            json += JsonLine(report);
        }
        std::vector<std::string> args = {"--info"};
        args.insert(args.end(), files.begin(), files.end());
        ExpectOutput(Run(args), plain, status);
        args.insert(args.begin() + 1, "--json");
        ExpectOutput(Run(args), json, status);
        EXPECT_EQ(Snapshot(), before);
    }

    // Converts through the tool itself, so a report on the result covers what the tool really
    // writes. It needs the driver to be registered.
    std::string Convert(const std::string& recording, const std::string& name) {
        std::string out = dir.File(name);
        EXPECT_EQ(Run({recording, out}).exitCode, 0);
        return out;
    }
};

const char kGeneratedStartText[] = "2024-05-17T08:30:00.0000000Z";

TEST_F(InfoTest, RecordingsAndTheirOutputsTellTheSameStart) {
    const std::string linear = Generate(
        "linear.zrl",
        {"--channels", "3", "--frequency", "500", "--sector-size", "4096", "--samples", "20000"});
    const std::string wrapped =
        Generate("wrapped.zrl", {"--channels", "4", "--frequency", "1000", "--sector-size", "512",
                                 "--sectors", "200", "--mode", "ring", "--overwritten", "62000"});
    const std::string unwrapped =
        Generate("unwrapped.zrl", {"--channels", "2", "--frequency", "250", "--sector-size", "512",
                                   "--sectors", "200", "--mode", "ring", "--samples", "999"});
    const std::string wrappedStart = "2024-05-17T08:30:15.5000000Z";
    const std::vector<ExpectedFacts> recordings = {
        {Text("file", linear),
         Text("type", "recording"),
         Number("channels", "3"),
         Number("frequency", "500"),
         Number("samples", "20000"),
         Number("frames", "6666"),
         Number("seconds", "13.333333333333334"),
         Number("sectors", "20"),
         Number("sector_size", "4096"),
         Number("counter_scale", "1020"),
         {"cycle_mode", "no", "false"},
         Text("start", kGeneratedStartText),
         Number("first_sector", "0"),
         Text("data_start", kGeneratedStartText)},
        {Text("file", wrapped),
         Text("type", "recording"),
         Number("channels", "4"),
         Number("frequency", "1000"),
         Number("samples", "24800"),
         Number("frames", "6200"),
         Number("seconds", "6.2"),
         Number("sectors", "200"),
         Number("sector_size", "512"),
         Number("counter_scale", "124"),
         {"cycle_mode", "yes", "true"},
         Text("start", kGeneratedStartText),
         Number("first_sector", "100"),
         Text("data_start", wrappedStart)},
        {Text("file", unwrapped),
         Text("type", "recording"),
         Number("channels", "2"),
         Number("frequency", "250"),
         Number("samples", "999"),
         Number("frames", "499"),
         Number("seconds", "1.998"),
         Number("sectors", "200"),
         Number("sector_size", "512"),
         Number("counter_scale", "124"),
         {"cycle_mode", "yes", "true"},
         Text("start", kGeneratedStartText),
         Number("first_sector", "0"),
         Text("data_start", kGeneratedStartText)},
    };
    const std::string linearOut = Convert(linear, "linear.volt");
    const std::string wrappedOut = Convert(wrapped, "wrapped.volt");
    const std::string unwrappedOut = Convert(unwrapped, "unwrapped.volt");
    const std::vector<ExpectedFacts> outputs = {
        {Text("file", linearOut), Text("type", "zrlvolt"), Number("channels", "3"),
         Number("frequency", "500"), Number("samples", "20000"), Number("frames", "6666"),
         Number("seconds", "13.333333333333334"), Text("start", kGeneratedStartText)},
        {Text("file", wrappedOut), Text("type", "zrlvolt"), Number("channels", "4"),
         Number("frequency", "1000"), Number("samples", "24800"), Number("frames", "6200"),
         Number("seconds", "6.2"), Text("start", wrappedStart)},
        {Text("file", unwrappedOut), Text("type", "zrlvolt"), Number("channels", "2"),
         Number("frequency", "250"), Number("samples", "999"), Number("frames", "499"),
         Number("seconds", "1.998"), Text("start", kGeneratedStartText)},
    };
    ExpectReports({linear, wrapped, unwrapped}, recordings, 0);
    ExpectReports({linearOut, wrappedOut, unwrappedOut}, outputs, 0);
}

TEST_F(InfoTest, RingWhoseOldestSectorBeginsInsideAFrameStartsAtTheNextFrame) {
    // Sector 500 of the stream begins at value 62000, the third of a frame.
    const std::string ring =
        Generate("ring.zrl", {"--channels", "3", "--sector-size", "512", "--sectors", "200",
                              "--mode", "ring", "--overwritten", "62000"});
    const std::string out = Convert(ring, "ring.volt");
    const std::string dataStart = "2024-05-17T08:30:20.6670000Z";  // value 62001
    ExpectReports(
        {ring, out},
        {{Text("file", ring), Text("type", "recording"), Number("channels", "3"),
          Number("frequency", "1000"), Number("samples", "24800"), Number("frames", "8266"),
          Number("seconds", "8.266666666666667"), Number("sectors", "200"),
          Number("sector_size", "512"), Number("counter_scale", "124"),
          ExpectedFact{"cycle_mode", "yes", "true"}, Text("start", kGeneratedStartText),
          Number("first_sector", "100"), Text("data_start", dataStart)},
         {Text("file", out), Text("type", "zrlvolt"), Number("channels", "3"),
          Number("frequency", "1000"), Number("samples", "24799"), Number("frames", "8266"),
          Number("seconds", "8.266333333333334"), Text("start", dataStart)}},
        0);
}

TEST_F(InfoTest, FilesThatCannotBeReadAreReportedAmongTheOthers) {
    const std::string recording = Generate("small.zrl", {"--samples", "1000"});
    const std::string out = Convert(recording, "small.volt");
    // Cut inside a sample: the part of one shows, as in a frame of 4 channels.
    const std::string cut = dir.File("cut.volt");
    WriteFileBytes(cut, ReadFileBytes(out).substr(0, kOutputHeaderSize + size_t{4} * 999 + 2));
    std::filesystem::last_write_time(cut,
                                     std::filesystem::last_write_time(out));  // as cut in place
    const std::string headerOnlyInPart = dir.File("header.volt");
    WriteFileBytes(headerOnlyInPart, ReadFileBytes(out).substr(0, 50));
    const std::string notes = dir.File("notes.txt");
    WriteFileBytes(notes, "neither a recording nor a ZRLVolt file\n");
    const std::string missing = dir.File("missing.zrl");
    const std::string start = "2024-05-17T08:30:00.0000000Z";
    ExpectReports({cut, headerOnlyInPart, notes, missing, recording},
                  {{Text("file", cut), Text("type", "zrlvolt"), Number("channels", "4"),
                    Number("frequency", "1000"), Number("samples", "999.5"),
                    Number("frames", "249"), Number("seconds", "0.249875"), Text("start", start)},
                   {Text("file", headerOnlyInPart),
                    Text("error", "a ZRLVolt file whose header is cut short")},
                   {Text("file", notes), Text("error", "not a recording the driver accepts")},
                   {Text("file", missing), Text("error", "no such file")},
                   {Text("file", recording),
                    Text("type", "recording"),
                    Number("channels", "4"),
                    Number("frequency", "1000"),
                    Number("samples", "1000"),
                    Number("frames", "250"),
                    Number("seconds", "0.25"),
                    Number("sectors", "1"),
                    Number("sector_size", "4096"),
                    Number("counter_scale", "1020"),
                    {"cycle_mode", "no", "false"},
                    Text("start", start),
                    Number("first_sector", "0"),
                    Text("data_start", start)}},
                  1);
}

TEST_F(InfoTest, WithoutTheDriverOnlyZrlvoltFilesAreRead) {
    const std::string recording = Generate("small.zrl", {"--samples", "8"});
    const std::string out = Convert(recording, "small.volt");
    UnregisterDriver();
    ExpectReports({out, recording},
                  {{Text("file", out), Text("type", "zrlvolt"), Number("channels", "4"),
                    Number("frequency", "1000"), Number("samples", "8"), Number("frames", "2"),
                    Number("seconds", "0.002"), Text("start", kGeneratedStartText)},
                   {Text("file", recording), Text("error", "the QV918E driver was not found")}},
                  1);
}

}  // namespace
