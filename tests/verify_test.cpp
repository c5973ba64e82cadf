// The verify mode as a user runs it: its one line in both forms, its exit
// status, its reason on standard error, and both files left as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "output_header.h"
#include "process_test.h"
#include "system_error.h"

namespace {

class VerifyTest : public ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        UseDriver(BuildPath(QV918E_DRIVER));
    }

    std::string Convert(const std::string& recording, const std::string& output) const {
        const ProcessResult result = Run({recording, output});
        EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
        return output;
    }

    // What verifying must not change: every file of the folder, and the
    // times of a folder, in which it writes nothing.
    void ExpectUnchanged(const FolderState& before) const {
        const FolderState after = Snapshot();
        EXPECT_EQ(after, before);
        for (const auto& [name, state] : before) {
            const auto found = after.find(name);
            if (found == after.end()) {
                continue;
            }
            const FileTimes& now = found->second.times;
            if (state.folder) {
                EXPECT_EQ(now.lastWrite, state.times.lastWrite) << name;
                EXPECT_EQ(now.creation, state.times.creation) << name;
            }
            // The driver reads the recording its own way.
            if (ReadsCanKeepAccessTime() && name.find(".zrl") == std::string::npos) {
                EXPECT_EQ(now.lastAccess, state.times.lastAccess) << name;
            }
        }
    }

    // Verifies in both forms: `difference` empty for a match, `errors` what
    // standard error says, as the console delivers it.
    void ExpectVerdict(const std::string& recording, const std::string& output,
                       const std::string& difference, const std::string& errors = "") const {
        const FolderState before = Snapshot();
        const bool match = difference.empty();
        const ProcessResult plain = Run({"--verify", recording, output});
        const std::string line = match ? output + ": matches " + recording
                                       : output + ": differs from " + recording + ": " + difference;
        EXPECT_EQ(plain.output, AsConsoleOutput(line + "\n"));
        EXPECT_EQ(plain.errors, errors);
        EXPECT_EQ(plain.exitCode, match ? 0 : 1);
        const ProcessResult json = Run({"--verify", "--json", recording, output});
        EXPECT_EQ(json.output, AsConsoleOutput("{\"recording\":" + JsonText(recording) +
                                               ",\"output\":" + JsonText(output) + ",\"match\":" +
                                               (match ? "true" : "false") + ",\"difference\":" +
                                               (match ? "null" : JsonText(difference)) + "}\n"));
        EXPECT_EQ(json.exitCode, match ? 0 : 1);
        ExpectUnchanged(before);
    }
};

TEST_F(VerifyTest, FreshOutputsMatchTheirRecordings) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> recordings = {
        {"linear", {"-c", "3", "-f", "500", "-S", "4096", "-n", "20000"}},
        {"linear, one block", {"-c", "4", "-S", "4096", "-n", "8192"}},
        {"empty", {"-c", "2", "-n", "0"}},
        // The oldest data in slot 100 of 200; and the same where it begins
        // one value before a frame, which the output leaves out.
        {"ring", {"-c", "4", "-S", "512", "-N", "200", "-m", "ring", "--overwritten", "62000"}},
        {"ring inside a frame",
         {"-c", "3", "-S", "512", "-N", "200", "-m", "ring", "--overwritten", "62000"}},
    };
    for (const auto& [name, options] : recordings) {
        SCOPED_TRACE(name);
        const std::string recording = GenerateHere("recording.zrl", options);
        ExpectVerdict(recording, Convert(recording, "out.volt"), "");
    }
}

// 3 channels at 1024 Hz, 200 sectors of 124 values: the output holds the
// stream's values 62001 to 86799, the first of them left out to begin a
// frame; 20667 frames at 1024 Hz are a time a FILETIME holds exactly.
class DamagedOutputTest : public VerifyTest {
protected:
    void SetUp() override {
        VerifyTest::SetUp();
        recording = GenerateHere("ring.zrl", {"-c", "3", "-f", "1024", "-S", "512", "-N", "200",
                                              "-m", "ring", "--overwritten", "62000"});
        good = ReadFileBytes(dir.File(Convert(recording, "good.volt")));
        ASSERT_EQ(good.size(), kOutputHeaderSize + size_t{kValues} * 4);
    }

    // A file of `bytes` with the good output's last-write time, as a copy
    // that keeps it has.
    std::string WriteLikeTheGood(const std::string& name, const std::string& bytes) const {
        WriteFileBytes(dir.File(name), bytes);
        SetLastWriteTime(dir.File(name), kStart);
        return name;
    }

    // 2024-05-17 08:30:00 UTC, moved by 20667 frames at 1024 Hz.
    static constexpr uint64_t kStart = kGeneratedStart + 201826171;
    static constexpr uint32_t kValues = 24799;
    std::string recording;
    std::string good;
};

// What a damage does to the good output's bytes.
using Damage = std::function<void(std::string&)>;

// The bytes are copied into the returned function, so `data` need not outlive the call; PutValue()
// relies on this, as it passes the address of its own parameter. The file keeps its size as long
// as the range lies inside it.
Damage PutAt(size_t offset, const void* data, size_t size) {
    const std::string bytes(static_cast<const char*>(data), size);
    return [offset, bytes](std::string& file) { file.replace(offset, bytes.size(), bytes); };
}

Damage PutValue(size_t index, int32_t value) {
    return PutAt(kOutputHeaderSize + index * 4, &value, sizeof value);
}

Damage CutTo(size_t size) {
    return [size](std::string& file) { file.resize(size); };
}

Damage Append(size_t bytes) {
    return [bytes](std::string& file) { file += std::string(bytes, '\x7f'); };
}

TEST_F(DamagedOutputTest, DifferencesAreTheFirstOneInTheOrderOfTheFile) {
    const double halfFrequency = 512.0;
    const int32_t fourChannels = 4;
    const uint8_t otherFlag = 2;
    const uint8_t zero = 0;
    const std::vector<std::tuple<const char*, Damage, std::string>> cases = {
        {"a value in the middle", PutValue(12001, 17),
         "value 12001 (frame 4000, channel 1): 17, expected 74002"},
        {"a value in the last frame", PutValue(kValues - 1, -1),
         "value 24798 (frame 8266, channel 0): -1, expected 86799"},
        {"two values: the first counts",
         [](std::string& file) {
             PutValue(9000, 0)(file);
             PutValue(3, 0)(file);
         },
         "value 3 (frame 1, channel 0): 0, expected 62004"},
        {"cut inside a value", CutTo(kOutputHeaderSize + size_t{4} * 20000 + 2),
         "cut short: 20000 values and 2 bytes of 24799"},
        {"cut between values", CutTo(kOutputHeaderSize + size_t{4} * 8163),
         "cut short: 8163 values of 24799"},
        {"the header alone", CutTo(kOutputHeaderSize), "cut short: 0 values of 24799"},
        {"cut inside the header", CutTo(50), "the header (cut short: 50 bytes of 116)"},
        {"a longer tail: 8 values", Append(32), "longer: 24807 values, expected 24799"},
        {"part of a value more", Append(2), "longer: 24799 values and 2 bytes, expected 24799"},
        {"the frequency", PutAt(72, &halfFrequency, 8),
         "the header (frequency 512, expected 1024)"},
        {"the channel count", PutAt(68, &fourChannels, 4), "the header (channels 4, expected 3)"},
        {"the format flag", PutAt(80, &otherFlag, 1), "the header (flag code 2, expected 1)"},
        {"the samples chunk's size", PutAt(108, &zero, 1),
         "the header (byte 108: 0, expected 255)"},
        {"the frequency before a value",
         [&](std::string& file) {
             PutValue(0, 0)(file);
             PutAt(72, &halfFrequency, 8)(file);
         },
         "the header (frequency 512, expected 1024)"},
    };
    for (const auto& [name, damage, difference] : cases) {
        SCOPED_TRACE(name);
        std::string bytes = good;
        damage(bytes);
        ExpectVerdict(recording, WriteLikeTheGood("damaged.volt", bytes), difference);
    }
}

TEST_F(DamagedOutputTest, StartTimeMatchesToTwoSeconds) {
    const std::string start = "2024-05-17T08:30:20.1826171Z";
    const std::string hint = " (copy it with cp -p, or set it with touch -d)";
    const std::string copy = WriteLikeTheGood("copy.volt", good);
    constexpr int64_t kSecond = 10000000;
    // The limit is tried from both sides: a shift of 19999999 ticks of 100 ns either way still
    // matches, one of 20000000 later does not.
    const std::vector<std::tuple<const char*, int64_t, std::string>> cases = {
        {"kept", 0, ""},
        {"2 s less 100 ns later", 2 * kSecond - 1, ""},
        {"2 s less 100 ns earlier", 1 - 2 * kSecond, ""},
        {"2 s later", 2 * kSecond, "start 2024-05-17T08:30:22.1826171Z, expected " + start + hint},
        {"an hour earlier", -3600 * kSecond,
         "start 2024-05-17T07:30:20.1826171Z, expected " + start + hint},
    };
    for (const auto& [name, shift, difference] : cases) {
        SCOPED_TRACE(name);
        // Each shift counts from kStart and not from the case before. A negative shift wraps round
        // in the cast and the unsigned sum wraps back, which gives the earlier time.
        SetLastWriteTime(dir.File(copy), kStart + static_cast<uint64_t>(shift));
        ExpectVerdict(recording, copy, difference);
    }
    // A copy made without its times has the time it was made.
    WriteFileBytes(dir.File(copy), good);
    // The time of writing is not known in advance, so only the text before and after it is
    // compared; rfind() from position 0 asks whether the output begins with it.
    const ProcessResult result = Run({"--verify", recording, copy});
    const std::string begin = copy + ": differs from " + recording + ": start ";
    const std::string end = ", expected " + start + hint + "\n";
    EXPECT_EQ(result.output.rfind(AsConsoleOutput(begin), 0), 0U) << result.output;
    EXPECT_NE(result.output.find(AsConsoleOutput(end)), std::string::npos) << result.output;
    EXPECT_EQ(result.exitCode, 1);
}

// A size limit that stops the copy leaves no output to be taken for one:
// there is nothing under the name to verify.
TEST_F(DamagedOutputTest, OutputsCutShortByASizeLimitAreNeverLeft) {
    ChildSetup setup;
    setup.fileSizeLimit =
        kOutputHeaderSize + size_t{4} * 9000 + 2;  // inside a value, inside the second write
    ProcessResult converted;
    if (!RunProcessWith({ToolPath(), recording, "limited.volt"}, dir.path(), setup, &converted)) {
        GTEST_SKIP() << "no file size limits here";
    }
    EXPECT_EQ(converted.exitCode, 1);
    ExpectVerdict(recording, "limited.volt", "no such file",
                  ReasonText("limited.volt", "No such file or directory"));
}

TEST_F(VerifyTest, FilesThatCannotBeComparedSayWhy) {
    const std::string recording = GenerateHere("small.zrl", {"-n", "1000"});
    const std::string out = Convert(recording, "small.volt");
    WriteFileBytes(dir.File("notes.txt"), "the user's notes\n");
    MakeDirectory(dir.File("folder"));
    ExpectVerdict("notes.txt", out, "not a recording the driver accepts",
                  ReasonText("notes.txt", "not a recording the driver accepts"));
    ExpectVerdict(recording, "notes.txt", "not a ZRLVolt file",
                  ReasonText("notes.txt", "not a ZRLVolt file"));
    ExpectVerdict(recording, recording, "not a ZRLVolt file",
                  ReasonText("small.zrl", "not a ZRLVolt file"));
    ExpectVerdict(recording, "folder", "not a regular file",
                  ReasonText("folder", SystemErrorText(ErrorCodes().folderAsFile)));
    // The system's own words for a missing file.
    const ProcessResult missing = Run({"--verify", recording, "missing.volt"});
    EXPECT_EQ(missing.output,
              AsConsoleOutput("missing.volt: differs from small.zrl: no such file\n"));
    EXPECT_EQ(missing.errors.rfind("zrl2volt: missing.volt: ", 0), 0U) << missing.errors;
    EXPECT_GT(missing.errors.size(), std::string("zrl2volt: missing.volt: \n").size());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(FileExists(dir.File("missing.volt")));
    UnregisterDriver();
    const ProcessResult noDriver = Run({"--verify", recording, out});
    EXPECT_EQ(noDriver.output, AsConsoleOutput("small.volt: differs from small.zrl: the QV918E "
                                               "driver was not found\n"));
    EXPECT_EQ(noDriver.exitCode, 1);
}

TEST_F(VerifyTest, RecordingWithoutChannelsHasNoOutputToMatch) {
    UseDriver(BuildPath(FIXTURE_DRIVER));
    WriteFileBytes(dir.File("none.zrl"), "2 0\n4 1000\n");
    WriteFileBytes(dir.File("any.volt"), "");
    for (const char* output : {"any.volt", "missing.volt"}) {
        SCOPED_TRACE(output);
        ExpectVerdict("none.zrl", output,
                      "the recording has no channels; a conversion writes no file");
    }
}

}  // namespace
