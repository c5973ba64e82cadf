#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "copy_samples.h"
#include "fake_device.h"
#include "file_time.h"
#include "output_header.h"
#include "system_error.h"
#include "test_support.h"
#include "whole_file.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

constexpr uint64_t kStart = 133000000000000000ULL;

class CopySamplesTest : public testing::Test {
protected:
    CopyResult Copy(const std::vector<int>& blocks, const std::string& output) {
        device.blocks = blocks;
        device.SetProperty(kPropertyChannelCount, channelCount);
        device.SetProperty(kPropertyFrequency, 250.0);
        RecordingReader reader(&device);
        EXPECT_EQ(reader.Open(input.c_str()), RecordingReader::kOpened);
        CaptureStdout();
        CaptureStderr();
        const CopyResult result =
            CopySamples(reader, start, RunSources{input.c_str(), nullptr}, output.c_str());
        printed = GetCapturedStdout();
        errors = GetCapturedStderr();
        EXPECT_EQ(device.seeks, (std::vector<std::pair<uint32_t, int>>{{7, kSeekSamples}}));
        EXPECT_EQ(device.closes, 1);
        return result;
    }

    // The samples after the header, as the stream positions the fake delivered.
    std::vector<int32_t> WrittenSamples(const std::string& file = "") const {
        const std::string bytes = ReadFileBytes(file.empty() ? out : file);
        std::vector<int32_t> values((bytes.size() - kOutputHeaderSize) / 4);
        memcpy(values.data(), bytes.data() + kOutputHeaderSize, values.size() * 4);
        return values;
    }

    TempDir dir;
    std::string input = dir.File("recording.zrl");
    std::string out = dir.File("out.zrl");
    FakeDevice device;
    int32_t channelCount = 2;
    DataStart start{7, 0, false, U64ToFileTime(kStart)};
    std::string printed;
    std::string errors;
};

std::vector<int32_t> Positions(uint32_t count, uint32_t first = 0) {
    std::vector<int32_t> values(count);
    for (uint32_t i = 0; i < count; ++i) {
        values[i] = static_cast<int32_t>(first + i);
    }
    return values;
}

TEST_F(CopySamplesTest, ShortBlockIsTheLast) {
    // The block of 100 ends the copy, so the 5 is not read. A full block adds 8192 / 1024 = 8 to
    // the progress, which is printed before its own block is counted: 0, 8, 16.
    EXPECT_EQ(Copy({8192, 8192, 100, 5}, out), kCopyDone);
    EXPECT_EQ(device.blockReads, 3U);
    EXPECT_EQ(printed, "\r Save = 0 Ks.      \r Save = 8 Ks.      \r Save = 16 Ks.      ");
    EXPECT_EQ(WrittenSamples(), Positions(2 * 8192 + 100));
    EXPECT_EQ(GetFileTimes(out).lastWrite, kStart);
    EXPECT_EQ(errors, "");
}

TEST_F(CopySamplesTest, EmptyReadAfterAFullBlockEndsTheCopy) {
    EXPECT_EQ(Copy({8192}, out), kCopyDone);
    EXPECT_EQ(device.blockReads, 2U);
    EXPECT_EQ(printed, "\r Save = 0 Ks.      ");
    EXPECT_EQ(WrittenSamples(), Positions(8192));
}

TEST_F(CopySamplesTest, NoDataGivesAHeaderOnlyFileWithItsTimes) {
    EXPECT_EQ(Copy({}, out), kCopyDone);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(ReadFileBytes(out).size(), kOutputHeaderSize);
    EXPECT_EQ(GetFileTimes(out).lastWrite, kStart);
}

// What came before a failed read is kept beside the output, with its
// start; nothing of the block the driver got wrong.
TEST_F(CopySamplesTest, ImpossibleCountIsAFailedReadAndKeepsWhatCameBefore) {
    for (const int bad : {-1, 8193}) {
        device = FakeDevice();
        RemoveFile(out + ".part");
        EXPECT_EQ(Copy({8192, bad}, out), kCopyReadFailed) << bad;
        EXPECT_FALSE(FileExists(out));
        EXPECT_EQ(WrittenSamples(out + ".part"), Positions(8192)) << bad;
        EXPECT_EQ(GetFileTimes(out + ".part").lastWrite, kStart) << bad;
        EXPECT_EQ(errors, "zrl2volt: " + input +
                              ": the recording could not be read; the 8192 values before are in " +
                              out + ".part\n");
        EXPECT_EQ(ListDirectory(dir.path()), std::vector<std::string>{"out.zrl.part"});
    }
    // Nothing copied, nothing kept.
    device = FakeDevice();
    RemoveFile(out + ".part");
    EXPECT_EQ(Copy({-1}, out), kCopyReadFailed);
    EXPECT_EQ(errors, "zrl2volt: " + input + ": the recording could not be read\n");
    EXPECT_EQ(ListDirectory(dir.path()), std::vector<std::string>());
}

TEST_F(CopySamplesTest, FileThatCannotBeCreatedFailsAtTheFirstWrite) {
    const std::string missing = dir.File("missing/out.zrl");
    // The progress line precedes the error: a missing folder is reported when the first block is
    // written, not when the copy starts.
    EXPECT_EQ(Copy({100}, missing), kCopySaveFailed);
    EXPECT_EQ(printed, "\r Save = 0 Ks.      \n ERROR - Save File! \n");
    EXPECT_EQ(errors,
              "zrl2volt: " + missing + ": " + SystemErrorText(ErrorCodes().missingFolder) + "\n");
}

TEST_F(CopySamplesTest, EmptyRecordingWithoutAnOutputFileIsNoSuccess) {
    EXPECT_EQ(Copy({}, dir.File("missing/out.zrl")), kCopySaveFailed);
    EXPECT_EQ(printed, "\n ERROR - Save File! \n");
    device = FakeDevice();
    channelCount = 0;  // no file is made for no channels
    EXPECT_EQ(Copy({}, out), kCopySaveFailed);
    EXPECT_EQ(errors, "zrl2volt: " + out + ": no channels: nothing to write\n");
    EXPECT_FALSE(FileExists(out));
}

TEST_F(CopySamplesTest, OutputNamingTheRecordingLeavesItUntouched) {
    WriteFileBytes(input, "the recording");
    // The /./ makes the path differ as text while it names the same file, so comparing strings
    // would not find it. No progress line means the copy stops before its first block.
    const std::string sameFile = dir.path() + "/./recording.zrl";
    EXPECT_EQ(Copy({100}, sameFile), kCopySaveFailed);
    EXPECT_EQ(printed, "\n ERROR - Save File! \n");
    EXPECT_EQ(errors, "zrl2volt: " + sameFile + ": the recording itself\n");
    EXPECT_EQ(ReadFileBytes(input), "the recording");
}

TEST_F(CopySamplesTest, FullDiskIsASaveError) {
    if (!FileExists("/dev/full")) {
        GTEST_SKIP() << "no always-full device here";
    }
    // The header's write fails already, before any block is read.
    EXPECT_EQ(Copy({8192, 8192}, "/dev/full"), kCopySaveFailed);
    EXPECT_EQ(printed, "\n ERROR - Save File! \n");
    EXPECT_EQ(errors, "zrl2volt: /dev/full: " + SystemErrorText(ErrorCodes().diskFull) + "\n");
    EXPECT_EQ(device.blockReads, 0U);
}

// The file's size before each read shows what each write took: up to the
// first 32 KiB boundary after the header, then a block a write, then the rest.
TEST_F(CopySamplesTest, EveryWriteButTheLastEndsOnA32KiBBoundary) {
    constexpr uint64_t kBoundaryValues = 8192;
    constexpr uint64_t kFirstWrite = 8192 - 29;
    struct Case {
        const char* what;
        std::vector<int> blocks;
        uint32_t skip;
        std::vector<uint64_t> valuesBeforeReads;  // in the file when each read starts
    };
    const Case cases[] = {
        {"ends inside the first block", {100}, 0, {0}},
        {"ends on a block's end", {8192}, 0, {0, kFirstWrite}},
        {"one value past a block", {8192, 1}, 0, {0, kFirstWrite}},
        {"many blocks",
         {8192, 8192, 8192, 100},
         0,
         {0, kFirstWrite, kFirstWrite + kBoundaryValues, kFirstWrite + 2 * kBoundaryValues}},
        {"values left out before the first frame",
         {8192, 8192},
         3,
         {0, kFirstWrite, kFirstWrite + kBoundaryValues}},
        {"more left out than a block, read but not written",
         {8192, 8192, 8192},
         9000,
         {0, 0, 0, kFirstWrite}},
    };
    for (const Case& c : cases) {
        device = FakeDevice();
        start.skipValues = c.skip;
        std::vector<uint64_t> sizes;
        device.beforeRead = [&] {
            // The new file, by its size alone: the copy holds it unshared where it can.
            std::string written;
            for (const std::string& name : ListDirectory(dir.path())) {
                written = name.find(kNewFileMark) != std::string::npos ? dir.File(name) : written;
            }
            sizes.push_back((std::filesystem::file_size(written) - kOutputHeaderSize) / 4);
        };
        EXPECT_EQ(Copy(c.blocks, out), kCopyDone) << c.what;
        uint32_t delivered = 0;
        for (const int block : c.blocks) {
            delivered += static_cast<uint32_t>(block);
        }
        sizes.resize(c.valuesBeforeReads.size());
        EXPECT_EQ(sizes, c.valuesBeforeReads) << c.what;
        EXPECT_EQ(WrittenSamples(), Positions(delivered - c.skip, c.skip)) << c.what;
    }
}

TEST_F(CopySamplesTest, RecordingWithNoWholeFrameGivesTheHeaderAlone) {
    // All 7 values delivered are left out, but the progress line still appears because a block was
    // read.
    start.skipValues = 7;
    EXPECT_EQ(Copy({7}, out), kCopyDone);
    EXPECT_EQ(printed, "\r Save = 0 Ks.      ");
    EXPECT_EQ(ReadFileBytes(out).size(), kOutputHeaderSize);
    EXPECT_EQ(GetFileTimes(out).lastWrite, kStart);
}

// The results are those of blocks * 8192 in 32 bits, then divided by 1024. 2^19 blocks make 2^32
// samples, which wraps to 0; one block more leaves 8192, so 8.
TEST(SavedKiloSamples, WrapsIn32BitArithmetic) {
    EXPECT_EQ(SavedKiloSamples(2), 16U);
    EXPECT_EQ(SavedKiloSamples((1U << 19) - 1), 4194296U);
    EXPECT_EQ(SavedKiloSamples(1U << 19), 0U);
    EXPECT_EQ(SavedKiloSamples((1U << 19) + 1), 8U);
}

}  // namespace
