#include "output_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "file.h"
#include "file_time.h"
#include "system_error.h"
#include "test_support.h"

namespace {

// Takes ints so that zero bytes and values above 0x7F can be listed without casts; each is cut to
// its low 8 bits.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// Copies the structure as it lies in memory, so padding or a reordered member would show up as a
// wrong byte.
std::string HeaderBytes(int32_t channels, double frequency, uint8_t flag) {
    OutputHeader header;
    header.samplesFormat.SetFormat(frequency, channels, flag);
    return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

TEST(OutputHeader, MatchesTheFormatByteForByte) {
    const std::string bytes = HeaderBytes(3, 500.0, 0);
    // Has to stop the test on a mismatch: substr below throws when an offset lies past the end.
    ASSERT_EQ(bytes.size(), 116U);
    struct Field {
        size_t offset;
        std::string expected;
    };
    // The 20 at offset 56 is the distance from 64 to the next chunk's name at 84. 500.0 is
    // 0x407F400000000000, stored lowest byte first, which puts 0x40, 0x7F, 0x40 at the end.
    const Field fields[] = {
        {0, "ZAMTIKFFS" + std::string(15, ' ')},
        {24, std::string(8, '\0')},
        {32, "SAMPLES_FORMAT" + std::string(10, ' ')},
        {56, Bytes({20, 0, 0, 0, 0, 0, 0, 0})},
        {64, Bytes({7, 0, 0, 0})},
        {68, Bytes({3, 0, 0, 0})},
        {72, Bytes({0, 0, 0, 0, 0, 0x40, 0x7F, 0x40})},
        {80, Bytes({1, 0, 0, 1})},
        {84, "SAMPLES_RECORD" + std::string(10, ' ')},
        {108, std::string(8, '\xFF')},
    };
    for (const Field& field : fields) {
        EXPECT_EQ(bytes.substr(field.offset, field.expected.size()), field.expected)
            << "at offset " << field.offset;
    }
}

TEST(OutputHeader, FlagCodeIsTwoForAnyNonZeroFlagByte) {
    EXPECT_EQ(HeaderBytes(1, 1.0, 0)[80], 1);
    EXPECT_EQ(HeaderBytes(1, 1.0, 1)[80], 2);
    EXPECT_EQ(HeaderBytes(1, 1.0, 0xFF)[80], 2);
    // The cast leaves 0 of 0x100, so this is the same as no flag.
    EXPECT_EQ(HeaderBytes(1, 1.0, static_cast<uint8_t>(0x100))[80], 1);
}

TEST(ChunkHeader, NamesArePaddedWithBlanksAndCutAt24) {
    ChunkHeader chunk(nullptr);
    EXPECT_EQ(std::string(chunk.name, 24), std::string(24, ' '));
    // Set to a non-zero value so that SetName can be seen to clear it.
    chunk.sizeLow = 5;
    chunk.SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(std::string(chunk.name, 24), "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(chunk.sizeLow, 0U);
}

class OutputFileTest : public testing::Test {
protected:
    OutputStatus Begin(const std::string& at, int32_t channels, double frequency,
                       const std::vector<KeptFile>& keep = {}) {
        OutputStatus status = CheckOutputFile(at, channels, keep, &output);
        return status.ok() ? BeginOutputFile(&output, channels, frequency, 0) : status;
    }
    OutputStatus Write(const void* bytes, uint32_t size) {
        return WriteWholeFile(output, bytes, size);
    }
    OutputStatus Close(const FILETIME& time) { return CloseOutputFile(&output, time); }

    // The files a run made beside its outputs and has not put in place.
    std::vector<std::string> NewFiles() const {
        std::vector<std::string> found;
        for (const std::string& name : ListDirectory(dir.path())) {
            if (name.find(kNewFileMark) != std::string::npos) {
                found.push_back(name);
            }
        }
        return found;
    }

    TempDir dir;
    std::string path = dir.File("out.zrl");
    WholeFile output;
    const FILETIME epoch = U64ToFileTime(kUnixEpochFileTime);
    const int32_t samples[3] = {1, -2, 3};
};

TEST_F(OutputFileTest, WritesHeaderThenBlocksAndStampsTimesLast) {
    // An earlier output is replaced, not appended to, and only at the end.
    const std::string earlier = HeaderBytes(1, 1.0, 0) + std::string(1000, 'x');
    WriteFileBytes(path, earlier);
    ASSERT_TRUE(Begin(path, 3, 500.0).ok());
    EXPECT_TRUE(Write(samples, sizeof samples).ok());
    EXPECT_TRUE(Write(samples, 0).ok());
    EXPECT_EQ(NewFiles().size(), 1U);
    EXPECT_EQ(std::filesystem::file_size(path), earlier.size());  // the name keeps what it held
    const FILETIME time = U64ToFileTime(kUnixEpochFileTime - 1234567);  // before 1970
    EXPECT_TRUE(Close(time).ok());
    EXPECT_EQ(NewFiles(), std::vector<std::string>());

    const FileTimes times = GetFileTimes(path);  // before reading moves the access time
    EXPECT_EQ(times.lastWrite, FileTimeToU64(time));
    EXPECT_EQ(times.lastAccess, FileTimeToU64(time));
    if (times.creation != 0) {
        EXPECT_EQ(times.creation, FileTimeToU64(time));
    }
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.substr(0, 116), HeaderBytes(3, 500.0, 0));
    EXPECT_EQ(bytes.substr(116), std::string(reinterpret_cast<const char*>(samples), 12));
}

// Whatever ends a run before its close leaves the name as it was.
TEST_F(OutputFileTest, DiscardedOutputLeavesTheNameAsItWas) {
    const std::string earlier = HeaderBytes(1, 1.0, 0) + "earlier";
    for (const std::string& before : {earlier, std::string()}) {
        SCOPED_TRACE(before.size());
        if (before.empty()) {
            RemoveFile(path);
        } else {
            WriteFileBytes(path, before);
        }
        ASSERT_TRUE(Begin(path, 2, 100.0).ok());
        EXPECT_TRUE(Write(samples, sizeof samples).ok());
        DiscardWholeFile(&output);
        EXPECT_EQ(FileExists(path), !before.empty());
        if (!before.empty()) {
            EXPECT_EQ(ReadFileBytes(path), before);
        }
        EXPECT_EQ(NewFiles(), std::vector<std::string>());
    }
}

// A snapshot's hard link to the earlier output keeps the earlier content;
// the new file takes the earlier one's mode.
TEST_F(OutputFileTest, ReplacesTheNameNotTheFileItHeld) {
    const std::string earlier = HeaderBytes(1, 1.0, 0) + "earlier";
    WriteFileBytes(path, earlier);
    MakeDirectory(dir.File("snapshot"));
    MakeHardLink(path, dir.File("snapshot/out.zrl"));
    const bool modes = HasPosixModes() && SetPermissions(path, 0604);
    ASSERT_TRUE(Begin(path, 2, 100.0).ok());
    EXPECT_TRUE(Close(epoch).ok());
    EXPECT_EQ(ReadFileBytes(path), HeaderBytes(2, 100.0, 0));
    EXPECT_EQ(ReadFileBytes(dir.File("snapshot/out.zrl")), earlier);
    if (modes) {
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0604));
    }
}

TEST_F(OutputFileTest, ZeroChannelsCreatesNothingAndLeavesAnExistingFile) {
    WriteFileBytes(path, "keep");
    const OutputStatus status = Begin(path, 0, 1000.0);
    EXPECT_EQ(status.kind, OutputStatus::kFailed);
    EXPECT_EQ(status.reason, "no channels: nothing to write");
    EXPECT_EQ(ReadFileBytes(path), "keep");
    EXPECT_EQ(Begin(dir.File("new.zrl"), 0, 1000.0).kind, OutputStatus::kFailed);
    EXPECT_FALSE(FileExists(dir.File("new.zrl")));
    EXPECT_EQ(NewFiles(), std::vector<std::string>());
}

TEST_F(OutputFileTest, NegativeChannelCountStillCreatesTheFile) {
    ASSERT_TRUE(Begin(path, -1, 1000.0).ok());
    EXPECT_TRUE(Close(epoch).ok());
    EXPECT_EQ(ReadFileBytes(path).size(), 116U);
}

TEST_F(OutputFileTest, AFileThatCannotBeCreatedFailsWithTheSystemsReason) {
    const OutputStatus status = Begin(dir.File("missing/out.zrl"), 1, 1.0);
    EXPECT_EQ(status.kind, OutputStatus::kFailed);
    EXPECT_EQ(status.reason, SystemErrorText(ErrorCodes().missingFolder));
}

// Only an empty file or an earlier output may be replaced: anything else a
// mistyped name or a wildcard put there stays as it was.
TEST_F(OutputFileTest, ReplacesOnlyAnEmptyFileOrAnEarlierOutput) {
    const std::string identName = "ZAMTIKFFS" + std::string(15, ' ');
    struct Case {
        const char* name;
        std::string bytes;
        bool replaced;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"an earlier output", HeaderBytes(2, 100.0, 0) + "samples", true},
        {"the ident chunk's name alone", identName, true},
        {"notes", "my notes\n", false},
        {"a recording", "ZRLSDREC" + std::string(600, '\0'), false},
        {"the name cut short", identName.substr(0, 23), false},
        {"the name without its blanks", "ZAMTIKFFS" + std::string(15, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path, c.bytes);
        const OutputStatus status = Begin(path, 2, 100.0);
        EXPECT_EQ(status.kind, c.replaced ? OutputStatus::kDone : OutputStatus::kRefused);
        EXPECT_EQ(status.reason, c.replaced ? "" : "not a ZRLVolt file; left as it is");
        if (status.ok()) {
            EXPECT_TRUE(Close(epoch).ok());
        }
        EXPECT_EQ(ReadFileBytes(path), c.replaced ? HeaderBytes(2, 100.0, 0) : c.bytes);
        EXPECT_EQ(NewFiles(), std::vector<std::string>());
    }
}

// The rule takes any format's start: a generator's recordings, say.
TEST_F(OutputFileTest, TheRuleTakesTheFormatsStart) {
    ReplaceRule rule;
    rule.startBytes = 4;
    rule.isFormatStart = [](const uint8_t* start, size_t bytes) {
        return bytes == 4 && std::memcmp(start, "RIFF", 4) == 0;
    };
    rule.otherFormat = "not a WAV file";
    for (const auto& [bytes, refusal] : {std::pair<std::string, std::string>{"RIFF....", ""},
                                         {"RIF", "not a WAV file"},
                                         {HeaderBytes(1, 1.0, 0), "not a WAV file"}}) {
        SCOPED_TRACE(bytes);
        WriteFileBytes(path, bytes);
        WholeFile file;
        EXPECT_EQ(OpenWholeFile(path, rule, &file).reason, refusal);
        DiscardWholeFile(&file);
        EXPECT_EQ(ReadFileBytes(path), bytes);
    }
}

TEST_F(OutputFileTest, RefusesWhatIsNoFileToReplace) {
    const std::string recording = dir.File("recording.zrl");
    WriteFileBytes(recording, "");  // even empty: it is the run's input
    MakeHardLink(recording, path);
    const Terminal terminal;
    const TempDir devices;
    const std::string disk = devices.File("disk");
    struct Case {
        std::string at;
        const char* refusal;
    };
    std::vector<Case> cases = {{path, "the input"}};
    if (!terminal.path().empty()) {
        cases.push_back({terminal.path(), "a terminal"});
    }
    if (MakeBlockDevice(disk)) {
        cases.push_back({disk, "a block device"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const OutputStatus status =
            Begin(c.at, 1, 1.0, {{nullptr, "unknown"}, {recording.c_str(), "the input"}});
        EXPECT_EQ(status.kind, OutputStatus::kRefused);
        EXPECT_EQ(status.reason, c.refusal);
    }
    EXPECT_EQ(ReadFileBytes(recording), "");
    EXPECT_EQ(terminal.Unread(), "");
    EXPECT_EQ(NewFiles(), std::vector<std::string>());
}

// As a second run onto an output that another is writing.
TEST_F(OutputFileTest, RefusesAFileThatAnotherRunHolds) {
    WriteFileBytes(path, "");
    ASSERT_TRUE(Begin(path, 1, 1.0).ok());
    ASSERT_TRUE(Write("abcd", 4).ok());
    WholeFile second;
    const OutputStatus status = CheckOutputFile(path, 1, {}, &second);
    EXPECT_EQ(status.kind, OutputStatus::kRefused);
    EXPECT_EQ(status.reason, "being written by another run");
    EXPECT_TRUE(Close(epoch).ok());
    EXPECT_EQ(ReadFileBytes(path), HeaderBytes(1, 1.0, 0) + "abcd");
}

// Through a link the user made, the file it leads to is replaced and the
// link stays; through one another user planted in a shared folder, nothing.
TEST_F(OutputFileTest, FollowsOnlyTrustedLinks) {
    const std::string target = dir.File("target.zrl");
    WriteFileBytes(target, "");
    const std::string link = dir.File("link.zrl");
    if (!MakeSymbolicLink("target.zrl", link)) {
        GTEST_SKIP() << "no symbolic links here";
    }
    ASSERT_TRUE(Begin(link, 1, 1.0).ok());
    EXPECT_TRUE(Close(epoch).ok());
    EXPECT_EQ(ReadFileBytes(target), HeaderBytes(1, 1.0, 0));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    constexpr unsigned kNobody = 65534;
    if (!SetOwner(link, kNobody) || !SetPermissions(dir.path(), 01777)) {
        GTEST_SKIP() << "needs root, to give a link to another user";
    }
    const OutputStatus status = Begin(link, 2, 2.0);
    EXPECT_EQ(status.kind, OutputStatus::kRefused);
    EXPECT_EQ(status.reason, "a link another user owns in a shared folder");
    EXPECT_EQ(ReadFileBytes(target), HeaderBytes(1, 1.0, 0));
    EXPECT_EQ(NewFiles(), std::vector<std::string>());
}

// A file system that cannot hold the start time clamps it without a word:
// the close fails, and the data is kept beside the name.
TEST_F(OutputFileTest, TimeTheFileSystemCannotKeepFailsTheClose) {
    if (KeepsAnyFileTime(dir.path())) {
        GTEST_SKIP() << "this file system keeps any time";
    }
    ASSERT_TRUE(Begin(path, 1, 1.0).ok());
    ASSERT_TRUE(Write("abcd", 4).ok());
    const FILETIME in1700 = U64ToFileTime(31241376000000000ULL);  // 1700-01-01
    const OutputStatus status = Close(in1700);
    EXPECT_EQ(status.kind, OutputStatus::kFailed);
    EXPECT_EQ(status.reason, "the file system kept another time");
    EXPECT_TRUE(KeepOutputPart(&output, in1700, {}).ok());
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(ReadFileBytes(path + ".part"), HeaderBytes(1, 1.0, 0) + "abcd");
    EXPECT_EQ(NewFiles(), std::vector<std::string>());
}

// What a failed run keeps replaces only what an output may replace.
TEST_F(OutputFileTest, KeptPartReplacesOnlyAnEmptyFileOrAnEarlierOutput) {
    for (const auto& [before, kept] : {std::pair<std::string, bool>{"", true},
                                       {HeaderBytes(3, 3.0, 0), true},
                                       {"my notes\n", false}}) {
        SCOPED_TRACE(before);
        WriteFileBytes(path + ".part", before);
        ASSERT_TRUE(Begin(path, 1, 1.0).ok());
        ASSERT_TRUE(Write("abcd", 4).ok());
        const OutputStatus status = KeepOutputPart(&output, epoch, {});
        EXPECT_EQ(status.reason, kept ? "" : "not a ZRLVolt file; left as it is");
        EXPECT_EQ(ReadFileBytes(path + ".part"), kept ? HeaderBytes(1, 1.0, 0) + "abcd" : before);
        EXPECT_EQ(GetFileTimes(path + ".part").lastWrite != kUnixEpochFileTime, !kept);
        EXPECT_EQ(NewFiles(), std::vector<std::string>());
    }
}

}  // namespace
