#include "recording_reads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Bytes that tell every offset of the first 16 MiB from its neighbours.
std::string Pattern(size_t bytes) {
    std::string data(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        // The shifted terms change the byte from one 256-byte block to the next, so data from a
        // wrong block does not pass for the right one.
        data[i] = static_cast<char>((i * 7) ^ (i >> 8) ^ (i >> 16));
    }
    return data;
}

// path_ is initialized from dir_, so dir_ has to stay declared before it.
class RecordingReadsTest : public ::testing::Test {
protected:
    void Open(size_t bytes) {
        contents_ = Pattern(bytes);
        WriteFileBytes(path_, contents_);
        ASSERT_TRUE(OpenRecordingReader(&reader_, path_.c_str()));
    }
    // Also runs after a test that has closed the reader itself or never opened it, so closing
    // twice must do no harm.
    void TearDown() override { CloseRecordingReader(&reader_); }

    // A null view becomes "(none)". A view of 0 bytes must still give a pointer, since its
    // expected string is empty.
    std::string View(uint64_t offset, size_t bytes) {
        const uint8_t* data = ViewRecordingBytes(&reader_, offset, bytes);
        return data == nullptr ? "(none)" : std::string(reinterpret_cast<const char*>(data), bytes);
    }
    std::string Copy(uint64_t offset, size_t bytes) {
        // Filled with 0xEE first, so that bytes the copy leaves unwritten do not look like a
        // result.
        std::string data(bytes, '\xee');
        return CopyRecordingBytes(&reader_, offset, data.data(), bytes) ? data : "(none)";
    }
    std::string Expected(uint64_t offset, size_t bytes) const {
        return contents_.substr(static_cast<size_t>(offset), bytes);
    }

    TempDir dir_;
    std::string path_ = dir_.File("file");
    std::string contents_;
    RecordingReader reader_;
};

struct ReadCase {
    const char* name;
    uint64_t offset;
    size_t bytes;
};

// One after the other on one reader, as a device mixes records and samples:
// each read is right whatever the span held before it.
TEST_F(RecordingReadsTest, ViewsAndCopiesGiveTheFilesBytesInAnyOrder) {
    constexpr size_t kFileBytes = size_t{3} << 20;
    // The order matters: each offset is chosen for where it lies relative to the reads before it,
    // inside the span, just before it or across its end.
    const std::vector<ReadCase> cases = {
        {"a record at the start", 0, 16},
        {"samples after it", 16, 496},
        {"a long run nowhere in the span", 70000, 200000},
        {"a short run after the long one", 270000, 496},
        {"one inside the span", 270600, 100},
        {"a long run the span holds", 270700, 5000},
        {"a record just before the span", 269990, 16},
        {"across the end of what one span holds", 269990 + kSpanBytes - 8, 16},
        {"a whole span", 1 << 20, kSpanBytes},
        {"more than a span", 5, kSpanBytes + 1},
        {"back to an earlier place", 100, 496},
        {"up to the last byte", kFileBytes - 512, 512},
        {"nothing", 77, 0},
    };
    Open(kFileBytes);
    // The same reader goes through all cases twice, first fitted to 512-byte sectors and then to
    // 65536, without being opened again.
    for (const bool largeSectors : {false, true}) {
        FitReaderToSectors(&reader_, largeSectors ? 65536 : 512);
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (largeSectors ? ", large sectors" : ""));
            EXPECT_EQ(Copy(c.offset, c.bytes), Expected(c.offset, c.bytes));
            // A view can hold kSpanBytes at most, so the case that is one byte longer is only
            // copied.
            if (c.bytes <= kSpanBytes) {
                EXPECT_EQ(View(c.offset, c.bytes), Expected(c.offset, c.bytes));
            }
        }
    }
    EXPECT_EQ(View(0, kSpanBytes + 1), "(none)");  // more than a view holds
}

// Records of small sectors come out of the span, those of large ones are
// read alone; either way each is the file's, and none past its end.
TEST_F(RecordingReadsTest, SectorRecordsAreTheFilesBytesWhereverTheyLie) {
    Open(size_t{3} << 20);
    for (const uint32_t sectorBytes : {512U, 65536U, 1048576U}) {
        SCOPED_TRACE(sectorBytes);
        FitReaderToSectors(&reader_, sectorBytes);
        const uint64_t sectors = (contents_.size() - kHeaderBytes) / sectorBytes;
        for (uint64_t sector = 0; sector < sectors; sector += 1 + sector / 2) {
            const uint64_t offset = kHeaderBytes + sector * sectorBytes;
            const uint8_t* record = ViewSectorRecord(&reader_, offset);
            ASSERT_NE(record, nullptr) << sector;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), kSectorRecordBytes),
                      Expected(offset, kSectorRecordBytes))
                << sector;
        }
        EXPECT_EQ(ViewSectorRecord(&reader_, contents_.size() - 8), nullptr);
    }
    WriteFileBytes(path_, contents_.substr(0, 1000));
    EXPECT_EQ(ViewSectorRecord(&reader_, kHeaderBytes + 65536), nullptr);
}

TEST_F(RecordingReadsTest, ReadsPastTheEndFail) {
    constexpr size_t kFileBytes = 10000;
    // The first two cases both end at byte 10001 of 10000, one as a short read and one as a long
    // one.
    const std::vector<ReadCase> cases = {
        {"ending one byte past", kFileBytes - 511, 512},
        {"a long run ending one byte past", 1, kFileBytes},
        {"starting at the end", kFileBytes, 1},
        {"starting far past", 20000, 16},
    };
    Open(kFileBytes);
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Copy(c.offset, c.bytes), "(none)");
        EXPECT_EQ(View(c.offset, c.bytes), "(none)");
    }
    // The last 512 bytes still read correctly, so the failures above have not spoiled the reader.
    EXPECT_EQ(Copy(kFileBytes - 512, 512), Expected(kFileBytes - 512, 512));
}

// As when another program cuts the file short while it is being read: a
// failed read, not the end of the process.
TEST_F(RecordingReadsTest, AFileCutShortUnderTheReaderGivesFailedReads) {
    Open(size_t{3} << 20);
    ASSERT_EQ(Copy(0, 512), Expected(0, 512));
    WriteFileBytes(path_, contents_.substr(0, 1000));
    // A short and a long copy and a view, each beyond the 1000 bytes left.
    EXPECT_EQ(Copy(200000, 512), "(none)");
    EXPECT_EQ(Copy(200000, 100000), "(none)");
    EXPECT_EQ(View(150000, 16), "(none)");
    EXPECT_EQ(View(0, 1000), Expected(0, 1000));  // what the file still holds
    EXPECT_EQ(View(0, 1001), "(none)");
}

TEST_F(RecordingReadsTest, OpensOnlyWhatExistsAndClosesToNew) {
    // A failed open leaves the reader without a file, and the same reader can then open another.
    EXPECT_FALSE(OpenRecordingReader(&reader_, dir_.File("missing").c_str()));
    EXPECT_EQ(reader_.file, kNoRecordingFile);
    Open(1000);
    CloseRecordingReader(&reader_);
    EXPECT_EQ(reader_.file, kNoRecordingFile);
    EXPECT_TRUE(reader_.span.empty());
    EXPECT_EQ(reader_.held, 0U);
}

}  // namespace
