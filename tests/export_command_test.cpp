// `zrl2volt --to FORMAT` as a user runs it, on every platform: the names it
// writes, its console, the outputs it replaces or leaves, what it refuses,
// the verify and info modes on its files, and bytes that are the same
// whichever platform wrote them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export_command_fixture.h"
#include "system_error.h"

namespace {

constexpr char kWholeHertzOnly[] =
    "wav holds whole-hertz rates only (this recording: 0.5 Hz); csv and hdf5 hold any";

// What a run that writes no output prints after the recording's summary.
std::string RefusedConsole(const Reference& made) {
    const std::string progress = AsConsoleOutput("\r Save");
    return made.console.substr(0, made.console.find(progress)) +
           AsConsoleOutput(std::string(kSaveErrorText) + kInvalidFileText);
}

// FNV-1a: enough to tell two platforms' bytes apart.
uint64_t Fingerprint(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
    }
    return hash;
}

class ExportCommandLineTest : public ExportCommandTest {
protected:
    // A run that leaves the folder as it was, says `reason` of `output` and
    // prints the refusal after the summary.
    void ExpectRefused(const Reference& made, const std::vector<std::string>& args,
                       const std::string& output, const std::string& reason) const {
        const FolderState before = Snapshot();
        const ProcessResult result = Run(args);
        EXPECT_EQ(result.output, RefusedConsole(made));
        EXPECT_EQ(result.errors, ReasonText(output, reason));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(Snapshot(), before);
    }

    void ExpectVerdict(const std::string& output, const std::string& difference) const {
        const ProcessResult plain = Run({"--verify", "rec.zrl", output});
        EXPECT_EQ(plain.output,
                  AsConsoleOutput(output + ": differs from rec.zrl: " + difference + "\n"));
        EXPECT_EQ(plain.exitCode, 1);
        const ProcessResult json = Run({"--verify", "--json", "rec.zrl", output});
        EXPECT_EQ(
            json.output,
            AsConsoleOutput("{\"recording\":\"rec.zrl\",\"output\":" + JsonText(output) +
                            ",\"match\":false,\"difference\":" + JsonText(difference) + "}\n"));
        EXPECT_EQ(json.exitCode, 1);
    }

    // `path`'s bytes with `from` replaced by `to` at its first place from `at` on.
    void Change(const std::string& path, const std::string& from, const std::string& to,
                size_t at = 0) const {
        const FileTimes times = GetFileTimes(dir.File(path));
        std::string bytes = ReadFileBytes(dir.File(path));
        const size_t found = bytes.find(from, at);
        ASSERT_NE(found, std::string::npos) << path << ": " << from;
        bytes.replace(found, from.size(), to);
        WriteFileBytes(dir.File(path), bytes);
        SetLastWriteTime(dir.File(path), times.lastWrite);
    }
};

TEST_F(ExportCommandLineTest, DefaultNamesAreTheRecordingsInTheCurrentFolder) {
    MakeDirectory(dir.File("in"));
    const std::string recording =
        "in" + std::string(1, std::filesystem::path::preferred_separator) + "day.1.zrl";
    Generate(recording, kLinear.options);
    const ProcessResult plain = Run({recording});
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    CopyFileTo(dir.File("Dat.ZRL"), dir.File("plain.zrl"));
    std::filesystem::remove(dir.File("Dat.ZRL"));
    std::vector<std::string> names = {"Dat.ZRL", "day.1.csv", "day.1.wav", "in", "plain.zrl"};
    const std::vector<std::pair<std::string, std::string>> formats = {
        {"zrlvolt", "Dat.ZRL"}, {"wav", "day.1.wav"}, {"csv", "day.1.csv"}, {"hdf5", "day.1.h5"}};
    for (const auto& [format, name] : formats) {
        SCOPED_TRACE(format);
        if (format == "hdf5" && !ZRL2VOLT_TEST_HDF5) {
            continue;
        }
        // The same summary, progress and result lines as a conversion.
        const ProcessResult result = Run({"--to", format, recording});
        EXPECT_EQ(result.output, plain.output);
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(GetFileTimes(dir.File(name)).lastWrite, kGeneratedStart);
    }
    EXPECT_EQ(ReadFileBytes(dir.File("Dat.ZRL")), ReadFileBytes(dir.File("plain.zrl")));
    if (ZRL2VOLT_TEST_HDF5) {
        names.insert(names.begin() + 2, "day.1.h5");
    }
    EXPECT_EQ(ListDirectory(dir.path()), names);
    EXPECT_EQ(ListDirectory(dir.File("in")), std::vector<std::string>{"day.1.zrl"});
}

TEST_F(ExportCommandLineTest, AnUnknownFormatIsAUsageError) {
    Generate("rec.zrl", kLinear.options);
    const FolderState before = Snapshot();
    const ProcessResult result = Run({"--to", "flac", "rec.zrl"});
    ExpectOutput(result, kUsageText, 2);
    EXPECT_EQ(result.errors, AsConsoleOutput("zrl2volt: unknown format flac; formats: zrlvolt wav "
                                             "csv hdf5\n" +
                                             std::string(kHintText)));
    EXPECT_EQ(Snapshot(), before);
}

// The Windows build has no HDF5 library: it says so before it reads anything.
TEST_F(ExportCommandLineTest, HdfFiveIsWrittenWhereTheBuildHasIt) {
    Generate("rec.zrl", kLinear.options);
    const ProcessResult result = Run({"--to", "hdf5", "rec.zrl", "out.h5"});
    if (ZRL2VOLT_TEST_HDF5) {
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_TRUE(FileExists(dir.File("out.h5")));
        return;
    }
    ExpectOutput(result, "", 2);
    EXPECT_EQ(result.errors,
              AsConsoleOutput("zrl2volt: --to hdf5: this build has no HDF5 support\n"));
    EXPECT_FALSE(FileExists(dir.File("out.h5")));
}

// What replaces an earlier file is what a fresh run writes, byte for byte:
// no format holds the time it was written.
TEST_F(ExportCommandLineTest, OnlyAnEmptyFileOrAnEarlierExportOfTheFormatIsReplaced) {
    const Reference made = MakeRecording("rec.zrl", kLinear);
    Generate("other.zrl", kRing.options);
    for (const char* format : {"wav", "csv", "hdf5"}) {
        if (std::string(format) == "hdf5" && !ZRL2VOLT_TEST_HDF5) {
            continue;
        }
        SCOPED_TRACE(format);
        const std::string out = std::string("earlier.") + format;
        const std::string fresh = std::string("fresh.") + format;
        const std::string empty = std::string("empty.") + format;
        ASSERT_EQ(Run({"--to", format, "rec.zrl", fresh}).exitCode, 0);
        ASSERT_EQ(Run({"--to", format, "other.zrl", out}).exitCode, 0);
        WriteFileBytes(dir.File(empty), "");
        for (const std::string& replaced : {out, empty}) {
            EXPECT_EQ(Run({"--to", format, "rec.zrl", replaced}).exitCode, 0) << replaced;
            EXPECT_EQ(ReadFileBytes(dir.File(replaced)), ReadFileBytes(dir.File(fresh)))
                << replaced;
        }
    }
    // Files of another kind under an export's name, each left as it was.
    WriteFileBytes(dir.File("notes.wav"), "notes\n");
    CopyFileTo(dir.File("rec.zrl.volt"), dir.File("volt.csv"));
    struct Case {
        const char* format;
        std::string output;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"wav", "notes.wav", "not a WAV file; left as it is"},
        {"csv", "volt.csv", "not a CSV file of zrl2volt; left as it is"},
        {"csv", "fresh.wav", "not a CSV file of zrl2volt; left as it is"},
        {"wav", "fresh.csv", "not a WAV file; left as it is"},
        {"zrlvolt", "fresh.wav", "not a ZRLVolt file; left as it is"},
    };
    if (ZRL2VOLT_TEST_HDF5) {
        cases.push_back({"hdf5", "fresh.csv", "not an HDF5 file; left as it is"});
        cases.push_back({"wav", "fresh.hdf5", "not a WAV file; left as it is"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ExpectRefused(made, {"--to", c.format, "rec.zrl", c.output}, c.output, c.reason);
    }
}

TEST_F(ExportCommandLineTest, WavRefusesARateOfNoWholeHertzBeforeItWrites) {
    const Reference half = MakeRecording("half.zrl", kHalfHertz);
    MakeRecording("rec.zrl", kLinear);
    ASSERT_EQ(Run({"--to", "wav", "rec.zrl", "earlier.wav"}).exitCode, 0);
    // Refused before the output is touched: an earlier WAV stays as it was.
    for (const char* output : {"half.wav", "earlier.wav"}) {
        SCOPED_TRACE(output);
        ExpectRefused(half, {"--to", "wav", "half.zrl", output}, output, kWholeHertzOnly);
    }
    for (const char* format : {"csv", "hdf5"}) {
        if (std::string(format) == "hdf5" && !ZRL2VOLT_TEST_HDF5) {
            continue;
        }
        SCOPED_TRACE(format);
        EXPECT_EQ(Run({"--to", format, "half.zrl", "half.out"}).output, half.console);
        EXPECT_EQ(Fact(dir.File("half.out"), "frequency"), "0.5");
        EXPECT_EQ(Fact(dir.File("half.out"), "frames"), "50");
        std::filesystem::remove(dir.File("half.out"));
    }
}

// Stopped by a size limit halfway, over an earlier file and over none: the
// earlier file is whole, and beside it there is nothing. HDF5 meets the
// limit as it closes the file, where the library writes what it cached.
TEST_F(ExportCommandLineTest, AnExportStoppedHalfwayLeavesNoFile) {
    MakeRecording("rec.zrl", kLinear);
    Generate("other.zrl", kRing.options);
    const std::string tooLarge = SystemErrorText(ErrorCodes().fileTooLarge);
    std::vector<std::pair<std::string, std::string>> formats = {{"wav", tooLarge},
                                                                {"csv", tooLarge}};
    if (ZRL2VOLT_TEST_HDF5) {
        formats.emplace_back("hdf5", "cannot close the HDF5 file: " + tooLarge);
    }
    ChildSetup limited;
    limited.fileSizeLimit = 1 << 16;
    for (const auto& [format, reason] : formats) {
        const std::string earlier = "earlier." + format;
        ASSERT_EQ(Run({"--to", format, "other.zrl", earlier}).exitCode, 0);
        for (const std::string& output : {earlier, "new." + format}) {
            SCOPED_TRACE(output);
            const FolderState before = Snapshot();
            ProcessResult stopped;
            if (!RunProcessWith({ToolPath(), "--to", format, "rec.zrl", output}, dir.path(),
                                limited, &stopped)) {
                GTEST_SKIP() << "no file size limits here";
            }
            EXPECT_EQ(stopped.exitCode, 1);
            EXPECT_EQ(stopped.errors, ReasonText(output, reason));
            EXPECT_EQ(Snapshot(), before);
        }
    }
}

// A recording without channels: refused as a conversion refuses it.
TEST_F(ExportCommandLineTest, NoChannelsIsRefusedAsAConversionRefusesIt) {
    UseDriver(BuildPath(FIXTURE_DRIVER));
    WriteFileBytes(dir.File("none.zrl"), "2 0\n4 1000\n9 133604082000000000\n");
    const ProcessResult conversion = Run({"none.zrl", "none.zrl.volt"});
    ASSERT_EQ(conversion.exitCode, 1);
    ASSERT_FALSE(FileExists(dir.File("none.zrl.volt")));
    for (const char* format : {"zrlvolt", "wav", "csv", "hdf5"}) {
        if (std::string(format) == "hdf5" && !ZRL2VOLT_TEST_HDF5) {
            continue;
        }
        SCOPED_TRACE(format);
        const FolderState before = Snapshot();
        const ProcessResult result = Run({"--to", format, "none.zrl", "none.out"});
        EXPECT_EQ(result.output, conversion.output);
        EXPECT_EQ(result.errors, ReasonText("none.out", "no channels: nothing to write"));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(ExportCommandLineTest, VerifyTellsAChangedValueAndAChangedStart) {
    MakeRecording("rec.zrl", kLinear);
    for (const char* out : {"rec.wav", "rec.csv"}) {
        ASSERT_EQ(Run({"--to", std::string(out).substr(4), "rec.zrl", out}).exitCode, 0);
        const ProcessResult result = Run({"--verify", "rec.zrl", out});
        ExpectOutput(result, std::string(out) + ": matches rec.zrl\n", 0);
        CopyFileTo(dir.File(out), dir.File(std::string("value.") + out));
        CopyFileTo(dir.File(out), dir.File(std::string("start.") + out));
        CopyFileTo(dir.File(out), dir.File(std::string("copied.") + out));
        SetLastWriteTime(dir.File(std::string("copied.") + out), kGeneratedStart + 30000000);
    }
    // Value 7, frame 2's channel 1, in the WAV data: 7 becomes 6.
    const std::string wav = ReadFileBytes(dir.File("rec.wav"));
    const size_t data = wav.find("data") + 8;
    Change("value.rec.wav", std::string("\x07\0\0\0", 4), std::string("\x06\0\0\0", 4), data);
    Change("start.rec.wav", "2024-05-17T08:30:00.0", "2024-05-17T08:30:01.0");
    Change("value.rec.csv", "\n0.008,12,13,14\n", "\n0.008,12,-13,14\n");
    Change("start.rec.csv", "08:30:00.0000000Z", "08:30:00.0000001Z");
    const std::string header = "the start inside the file (";
    const std::string expected = ", expected 2024-05-17T08:30:00.0000000Z)";
    ExpectVerdict("value.rec.wav", "value 7 (frame 2, channel 1): 6, expected 7");
    ExpectVerdict("start.rec.wav", header + "2024-05-17T08:30:01.0000000Z" + expected);
    ExpectVerdict("value.rec.csv", "value 13 (frame 4, channel 1): -13, expected 13");
    ExpectVerdict("start.rec.csv", header + "2024-05-17T08:30:00.0000001Z" + expected);
    for (const char* copied : {"copied.rec.wav", "copied.rec.csv"}) {
        ExpectVerdict(copied,
                      "the file's last-write time 2024-05-17T08:30:03.0000000Z, expected "
                      "2024-05-17T08:30:00.0000000Z (copy it with cp -p, or set it with touch -d)");
    }
}

TEST_F(ExportCommandLineTest, InfoSaysWhatEachFormatHolds) {
    MakeRecording("rec.zrl", kLinear);
    std::vector<std::string> types = {"wav", "csv"};
    if (ZRL2VOLT_TEST_HDF5) {
        types.push_back("hdf5");
    }
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        const std::string out = "rec." + type;
        ASSERT_EQ(Run({"--to", type, "rec.zrl", out}).exitCode, 0);
        ExpectOutput(Run({"--info", out}),
                     "file: " + out + "\ntype: " + type +
                         "\nchannels: 3\nfrequency: 500\nsamples: 19998\n"
                         "frames: 6666\nseconds: 13.332\n"
                         "start: 2024-05-17T08:30:00.0000000Z\n",
                     0);
        ExpectOutput(Run({"--info", "--json", out}),
                     "{\"file\":\"" + out + "\",\"type\":\"" + type +
                         "\",\"channels\":3,\"frequency\":500,\"samples\":19998,\"frames\":6666,"
                         "\"seconds\":13.332,\"start\":\"2024-05-17T08:30:00.0000000Z\"}\n",
                     0);
    }
}

// The WAV and CSV writers use no library and no locale: every platform's
// build writes these very bytes, which the readers' tests read back on Linux.
TEST_F(ExportCommandLineTest, WavAndCsvBytesAreTheSameOnEveryPlatform) {
    const Reference made = MakeRecording("rec.zrl", kRing);
    EXPECT_EQ(made.start, "2024-05-17T08:30:01.0340000Z");
    const std::pair<const char*, uint64_t> outputs[] = {
        {"wav", 7403949447018727326ULL},
        {"csv", 13514718822445740806ULL},
    };
    for (const auto& [format, fingerprint] : outputs) {
        SCOPED_TRACE(format);
        const std::string out = std::string("rec.") + format;
        ASSERT_EQ(Run({"--to", format, "rec.zrl", out}).exitCode, 0);
        const std::string bytes = ReadFileBytes(dir.File(out));
        EXPECT_EQ(Fingerprint(bytes), fingerprint) << bytes.size() << " bytes";
    }
}

}  // namespace
