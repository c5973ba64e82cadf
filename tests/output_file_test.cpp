/*
 * Checks the output file from its header bytes to its closing time stamps. The first tests look at
 * the header structures in memory; the rest work on real files in a temporary folder, creating an
 * output, writing blocks, closing it with a time and reading it back. HeaderBytes supplies the
 * expected header for those, so they rest on the layout that MatchesTheFormatByteForByte pins
 * down.
 */
#include "output_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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
    // kNoFile alone does not tell why: refused separates an existing file left alone on purpose
    // from a plain failure, and failure.reason has the text.
    OutputHandle Create(const std::string& at, int32_t channels, double frequency,
                        const std::vector<KeptFile>& keep = {}) {
        const OutputHandle file =
            CreateOutputFile(at.c_str(), channels, frequency, 0, keep, &failure);
        refused = failure.refused;
        return file;
    }
    int32_t Write(OutputHandle file, const void* bytes, uint32_t size) {
        return WriteBlock(file, bytes, size, &reason);
    }
    int32_t Close(OutputHandle* file, const FILETIME& time) {
        return CloseOutputFile(file, &time, &reason);
    }

    // dir has to stay above path, whose initial value is built from it.
    TempDir dir;
    std::string path = dir.File("out.zrl");
    OutputFailure failure;
    bool refused = false;
    std::string reason;
};

TEST_F(OutputFileTest, WritesHeaderThenBlocksAndStampsTimesLast) {
    // An earlier output is replaced, not appended to.
    WriteFileBytes(path, HeaderBytes(1, 1.0, 0) + std::string(1000, 'x'));
    OutputHandle file = Create(path, 3, 500.0);
    EXPECT_FALSE(refused);
    ASSERT_NE(file, kNoFile);
    const int32_t samples[3] = {1, -2, 3};
    EXPECT_EQ(Write(file, samples, sizeof samples), 1);
    // An empty block counts as written; the exact 12 bytes compared below show that it adds
    // nothing.
    EXPECT_EQ(Write(file, samples, 0), 1);
    // About 0.12 s before the Unix epoch, with a fraction down to 100 ns, so rounding to whole
    // seconds or microseconds would show.
    const FILETIME time = U64ToFileTime(kUnixEpochFileTime - 1234567);  // before 1970
    EXPECT_EQ(Close(&file, time), 1);
    EXPECT_EQ(file, kNoFile);
    EXPECT_EQ(Close(&file, time), 0);  // a second close does nothing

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

TEST_F(OutputFileTest, ZeroChannelsCreatesNothingAndLeavesAnExistingFile) {
    WriteFileBytes(path, "keep");
    OutputHandle file = Create(path, 0, 1000.0);
    EXPECT_EQ(file, kNoFile);
    EXPECT_FALSE(refused);
    EXPECT_EQ(failure.reason, "no channels: nothing to write");
    // The calls on kNoFile must not reach the disk: the old bytes are compared after them.
    EXPECT_EQ(Write(file, "x", 1), 0);
    const FILETIME time = U64ToFileTime(kUnixEpochFileTime);
    Close(&file, time);
    EXPECT_EQ(ReadFileBytes(path), "keep");
    EXPECT_EQ(Create(dir.File("new.zrl"), 0, 1000.0), kNoFile);
    EXPECT_FALSE(FileExists(dir.File("new.zrl")));
}

TEST_F(OutputFileTest, NegativeChannelCountStillCreatesTheFile) {
    // Unlike zero channels, which create nothing, -1 gives a file; with no block written, the 116
    // bytes of the header are all of it.
    OutputHandle file = Create(path, -1, 1000.0);
    ASSERT_NE(file, kNoFile);
    const FILETIME time = U64ToFileTime(kUnixEpochFileTime);
    Close(&file, time);
    EXPECT_EQ(ReadFileBytes(path).size(), 116U);
}

TEST_F(OutputFileTest, AFileThatCannotBeCreatedGivesNoFileAndTheSystemsReason) {
    EXPECT_EQ(Create(dir.File("missing/out.zrl"), 1, 1.0), kNoFile);
    EXPECT_FALSE(refused);
    // Built from the system's own error code, so the wording may differ between platforms.
    EXPECT_EQ(failure.reason, SystemErrorText(ErrorCodes().missingFolder));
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
    // The first 24 bytes decide, blanks included: the name alone is enough, while 23 bytes of it,
    // or zeros in place of the blanks, are not.
    const Case cases[] = {
        {"empty", "", true},
        {"an earlier output", HeaderBytes(2, 100.0, 0) + "samples", true},
        {"the ident chunk's name alone", identName, true},
        {"notes", "my notes\n", false},
        {"a recording", "ZRLSDREC" + std::string(600, '\0'), false},
        {"the name cut short", identName.substr(0, 23), false},
        {"the name without its blanks", "ZAMTIKFFS" + std::string(15, '\0'), false},
    };
    const FILETIME time = U64ToFileTime(kUnixEpochFileTime);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path, c.bytes);
        OutputHandle file = Create(path, 2, 100.0);
        EXPECT_EQ(file != kNoFile, c.replaced);
        EXPECT_EQ(refused, !c.replaced);
        EXPECT_EQ(failure.reason, c.replaced ? "" : "not a ZRLVolt file; left as it is");
        Close(&file, time);
        // A replaced file is just the new header, so the old tail is gone; a refused one keeps its
        // bytes even after the Close on kNoFile.
        EXPECT_EQ(ReadFileBytes(path), c.replaced ? HeaderBytes(2, 100.0, 0) : c.bytes);
    }
}

TEST_F(OutputFileTest, RefusesTheFilesTheRunReadsFrom) {
    const std::string recording = dir.File("recording.zrl");
    WriteFileBytes(recording, "");  // even empty: it is the run's input
    // The output path becomes a second name of the recording, which comparing path strings would
    // miss. The entry with a null path must be passed over, and the refusal gives the label of the
    // matching entry.
    MakeHardLink(recording, path);
    EXPECT_EQ(Create(path, 1, 1.0, {{nullptr, "unknown"}, {recording.c_str(), "the input"}}),
              kNoFile);
    EXPECT_TRUE(refused);
    EXPECT_EQ(failure.reason, "the input");
    EXPECT_EQ(ReadFileBytes(recording), "");
}

// As a second run onto an output that another is writing.
TEST_F(OutputFileTest, RefusesAFileThatAnotherRunHolds) {
    OutputHandle first = Create(path, 1, 1.0);
    ASSERT_NE(first, kNoFile);
    ASSERT_EQ(Write(first, "abcd", 4), 1);
    // Other channels and frequency than the first, so a header written by this call would show in
    // the bytes compared at the end.
    EXPECT_EQ(Create(path, 2, 2.0), kNoFile);
    EXPECT_TRUE(refused);
    EXPECT_EQ(failure.reason, "being written by another run");
    const FILETIME time = U64ToFileTime(kUnixEpochFileTime);
    EXPECT_EQ(Close(&first, time), 1);
    EXPECT_EQ(ReadFileBytes(path), HeaderBytes(1, 1.0, 0) + "abcd");
}

// A file system that cannot hold the start time clamps it without a word:
// the run fails, and the data stays.
TEST_F(OutputFileTest, TimeTheFileSystemCannotKeepFailsTheClose) {
    if (KeepsAnyFileTime(dir.path())) {
        GTEST_SKIP() << "this file system keeps any time";
    }
    OutputHandle file = Create(path, 1, 1.0);
    ASSERT_NE(file, kNoFile);
    ASSERT_EQ(Write(file, "abcd", 4), 1);
    const FILETIME in1700 = U64ToFileTime(31241376000000000ULL);  // 1700-01-01
    // -1 is a failed close, unlike the 0 for a handle already closed; the handle is given up all
    // the same, hence kNoFile.
    EXPECT_EQ(Close(&file, in1700), -1);
    EXPECT_EQ(reason, "the file system kept another time");
    EXPECT_EQ(file, kNoFile);
    EXPECT_EQ(ReadFileBytes(path), HeaderBytes(1, 1.0, 0) + "abcd");
}

}  // namespace
