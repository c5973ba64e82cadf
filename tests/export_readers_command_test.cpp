// What `zrl2volt --to` wrote, read back by readers that are not zrl2volt's
// (libsndfile and sox, Python's csv module, h5py, through
// export_command_check.py), and changed by h5py as an analyst would. Where
// Debian keeps them: the native build's alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export_command_fixture.h"

namespace {

// The build's sanitizers, which slow a pass over gigabytes tenfold.
constexpr bool kUnderSanitizers = ZRL2VOLT_UNDER_SANITIZERS != 0;

struct ReadCase {
    RecordingCase recording;
    bool wholeHertz;  // whether a WAV file holds its rate
};

const ReadCase kCases[] = {
    {{"linear, 1 channel",
      {"--channels", "1", "--frequency", "1000", "--samples", "2500"},
      1,
      "1000"},
     true},
    {kLinear, true},
    {kRing, true},
    {{"linear, 64 channels and a trailing partial frame",
      {"--channels", "64", "--frequency", "250", "--samples", "19205"},
      64,
      "250"},
     true},
    {{"ring, 64 channels",
      {"--channels", "64", "--frequency", "2000", "--sector-size", "512", "--sectors", "60",
       "--mode", "ring", "--overwritten", "5000"},
      64,
      "2000"},
     true},
    {kHalfHertz, false},
};

struct Format {
    const char* name;
    const char* extension;
};

constexpr char kLinearStart[] = "2024-05-17T08:30:00.0000000Z";

const Format kFormats[] = {{"wav", ".wav"}, {"csv", ".csv"}, {"hdf5", ".h5"}};

class ExportReadersTest : public ExportCommandTest {
protected:
    void SetUp() override {
        ExportCommandTest::SetUp();
        if (std::string(EXPORT_PYTHON).empty() || std::string(EXPORT_SOX).empty()) {
            FAIL() << "the test needs Debian's python3-numpy, python3-soundfile, python3-h5py "
                      "and sox (scripts/packages.sh installs them)";
        }
    }

    // The checker's verdict on `args`: "" where all is as expected.
    std::string Check(std::vector<std::string> args) const {
        args.insert(args.begin(), {EXPORT_PYTHON, EXPORT_CHECK});
        const ProcessResult result = RunProcess(args, dir.path());
        return result.exitCode == 0 ? "" : result.errors + result.output;
    }

    std::string Read(const std::string& format, const std::string& output, const Reference& made,
                     const RecordingCase& c, const std::string& recording) const {
        return Check({"read", format, dir.File(output), std::to_string(c.channels), c.frequency,
                      made.start, std::to_string(made.frames), std::to_string(made.first),
                      recording, EXPORT_SOX});
    }
};

TEST_F(ExportReadersTest, EveryWholeFrameAsOtherReadersReadIt) {
    int index = 0;
    for (const ReadCase& c : kCases) {
        SCOPED_TRACE(c.recording.title);
        const std::string recording = "rec" + std::to_string(index++) + ".zrl";
        const Reference made = MakeRecording(recording, c.recording);
        for (const Format& format : kFormats) {
            SCOPED_TRACE(format.name);
            if ((!c.wholeHertz && std::string(format.name) == "wav") ||
                (!ZRL2VOLT_TEST_HDF5 && std::string(format.name) == "hdf5")) {
                continue;  // refused: the command-line tests say how
            }
            const std::string output = recording + format.extension;
            const ProcessResult result = Run({"--to", format.name, recording, output});
            EXPECT_EQ(result.output, made.console);
            EXPECT_EQ(result.errors, "");
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(GetFileTimes(dir.File(output)).lastWrite, made.lastWrite);
            EXPECT_EQ(Read(format.name, output, made, c.recording, recording), "");
            ExpectOutput(Run({"--verify", recording, output}),
                         output + ": matches " + recording + "\n", 0);
            EXPECT_EQ(Fact(output, "type"), format.name);
            EXPECT_EQ(Fact(output, "channels"), std::to_string(c.recording.channels));
            EXPECT_EQ(Fact(output, "frequency"), c.recording.frequency);
            EXPECT_EQ(Fact(output, "frames"), std::to_string(made.frames));
            EXPECT_EQ(Fact(output, "start"), made.start);
        }
    }
}

// As h5py changes a value or the start: in place, or the start again as a
// str, which h5py writes as a string of another kind than the tool's.
TEST_F(ExportReadersTest, VerifyTellsAValueAndAStartThatHdf5Changed) {
    if (!ZRL2VOLT_TEST_HDF5) {
        GTEST_SKIP() << "this build has no HDF5 support";
    }
    MakeRecording("rec.zrl", kLinear);
    ASSERT_EQ(Run({"--to", "hdf5", "rec.zrl", "rec.h5"}).exitCode, 0);
    const std::string later = "2024-05-17T08:30:00.0000001Z";
    const std::string startDiffers =
        "the start inside the file (" + later + ", expected " + kLinearStart + ")";
    struct Case {
        const char* name;
        std::vector<std::string> change;
        std::string difference;  // "" for a match
    };
    const Case cases[] = {
        {"value.h5",
         {"set-value", "4", "1", "-13"},
         "value 13 (frame 4, channel 1): -13, expected 13"},
        {"start.h5", {"set-start", later, "in-place"}, startDiffers},
        {"text.h5", {"set-start", kLinearStart, "text"}, ""},
        {"text-start.h5", {"set-start", later, "text"}, startDiffers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyFileTo(dir.File("rec.h5"), dir.File(c.name));
        std::vector<std::string> change = c.change;
        change.insert(change.begin() + 1, dir.File(c.name));
        ASSERT_EQ(Check(change), "");
        SetLastWriteTime(dir.File(c.name), GetFileTimes(dir.File("rec.h5")).lastWrite);
        const std::string verdict =
            c.difference.empty() ? "matches rec.zrl" : "differs from rec.zrl: " + c.difference;
        ExpectOutput(Run({"--verify", "rec.zrl", c.name}),
                     std::string(c.name) + ": " + verdict + "\n", c.difference.empty() ? 0 : 1);
    }
}

// 1 channel of 1 100 000 000 values: 4.4 GB of WAV data, past what RIFF's
// 32-bit sizes hold.
TEST_F(ExportReadersTest, WavPastFourGibIsRf64) {
    constexpr uint64_t kValues = 1100000000;
    constexpr uintmax_t kRoom = uintmax_t{10} << 30;
    if (kUnderSanitizers) {
        GTEST_SKIP() << "4.4 GB through the sanitizers: the native suite writes it";
    }
    const uintmax_t room = std::filesystem::space(dir.path()).available;
    if (room < kRoom) {
        GTEST_SKIP() << "the recording and its WAV file take 9 GB; " << (room >> 20)
                     << " MiB are free under " << dir.path();
    }
    const RecordingCase large = {"large",
                                 {"--channels", "1", "--frequency", "1000", "--sector-size",
                                  "1048576", "--samples", std::to_string(kValues)},
                                 1,
                                 "1000"};
    const std::string recording = Generate("large.zrl", large.options);
    const ProcessResult result = Run({"--to", "wav", "large.zrl", "large.wav"});
    std::filesystem::remove(recording);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(Check({"rf64", dir.File("large.wav"), "1", std::to_string(kValues), "0"}), "");
    std::filesystem::remove(dir.File("large.wav"));
}

}  // namespace
