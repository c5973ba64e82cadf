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
        data[i] = static_cast<char>((i * 7) ^ (i >> 8) ^ (i >> 16));
    }
    return data;
}

class RecordingReadsTest : public ::testing::Test {
protected:
    void Open(size_t bytes) {
        contents_ = Pattern(bytes);
        WriteFileBytes(dir_.File("file"), contents_);
        file_ = OpenRecordingFile(dir_.File("file").c_str());
        ASSERT_NE(file_, kNoRecordingFile);
        reader_ = StartRecordingReader(file_);
    }
    void TearDown() override {
        StopRecordingReader(reader_);
        if (file_ != kNoRecordingFile) {
            CloseRecordingFile(file_);
        }
    }
    bool ReadPieces(uint64_t offset, std::vector<std::string>* memory) {
        std::vector<FilePiece> pieces;
        for (std::string& m : *memory) {
            pieces.push_back({m.data(), m.size()});
        }
        return ReadRecordingPieces(reader_, offset, pieces.data(), pieces.size());
    }

    TempDir dir_;
    std::string contents_;
    RecordingFile file_ = kNoRecordingFile;
    RecordingReader* reader_ = nullptr;
};

struct PiecesCase {
    const char* name;
    uint64_t offset;
    std::vector<size_t> sizes;
};

TEST_F(RecordingReadsTest, PiecesTakeTheBytesInTurn) {
    const std::vector<PiecesCase> cases = {
        {"one piece", 5, {100}},
        {"empty pieces first, between and last", 0, {0, 0, 16, 0, 496, 16, 0}},
        {"many small pieces", 3, std::vector<size_t>(1500, 3)},
        {"a large piece between small ones", 4000, {16, 496, 70000, 16, 496}},
        {"back to an earlier place", 100, {16, 496}},
        {"across the end of what one view holds", (size_t{2} << 20) - 300, {16, 496, 16, 496}},
        {"up to the last byte", (size_t{3} << 20) - 512, {16, 496}},
    };
    Open(size_t{3} << 20);
    for (const PiecesCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> memory;
        for (size_t bytes : c.sizes) {
            memory.emplace_back(bytes, '\xee');
        }
        ASSERT_TRUE(ReadPieces(c.offset, &memory));
        std::string joined;
        for (const std::string& m : memory) {
            joined += m;
        }
        EXPECT_EQ(joined, contents_.substr(c.offset, joined.size()));
    }
}

TEST_F(RecordingReadsTest, SkippedBytesAreReadPast) {
    Open(size_t{1} << 20);
    for (const size_t skip : {size_t{480}, size_t{300000}}) {  // the second past any one buffer
        SCOPED_TRACE(skip);
        std::string a(10, '\0');
        std::string b(10, '\0');
        const FilePiece pieces[] = {{a.data(), a.size()}, {nullptr, skip}, {b.data(), b.size()}};
        ASSERT_TRUE(ReadRecordingPieces(reader_, 7, pieces, 3));
        EXPECT_EQ(a, contents_.substr(7, 10));
        EXPECT_EQ(b, contents_.substr(17 + skip, 10));
    }
    const FilePiece pastTheEnd[] = {{nullptr, size_t{1} << 20}};
    EXPECT_FALSE(ReadRecordingPieces(reader_, 7, pastTheEnd, 1));
}

TEST_F(RecordingReadsTest, PiecesPastTheEndAreAFailedRead) {
    Open(10000);
    std::vector<std::string> memory = {std::string(16, '\0'), std::string(496, '\0')};
    EXPECT_FALSE(ReadPieces(10000 - 511, &memory));
    EXPECT_FALSE(ReadPieces(20000, &memory));
    EXPECT_TRUE(ReadPieces(10000 - 512, &memory));
}

// As when another program cuts the file short while it is being read: a
// failed read, not the end of the process.
TEST_F(RecordingReadsTest, AFileCutShortUnderTheReaderGivesFailedReads) {
    Open(size_t{3} << 20);
    std::vector<std::string> memory = {std::string(512, '\0')};
    ASSERT_TRUE(ReadPieces(0, &memory));
    WriteFileBytes(dir_.File("file"), std::string(1000, 'x'));
    EXPECT_FALSE(ReadPieces(200000, &memory));
    uint8_t records[4 * 16];
    EXPECT_EQ(ReadRecordingRecords(reader_, 150000, 4096, 4, records), 0U);
    EXPECT_TRUE(ReadPieces(0, &memory));  // what the file still holds
}

struct RecordsCase {
    const char* name;
    uint64_t offset;
    uint64_t stride;
    size_t count;
    size_t expected;  // the records wholly inside the file
};

TEST_F(RecordingReadsTest, RecordsAreCopiedUpToTheFilesEnd) {
    constexpr size_t kFileBytes = (size_t{9} << 20) + 1000;
    const std::vector<RecordsCase> cases = {
        {"side by side", 0, 16, 1000, 1000},
        {"512 apart, off page boundaries, across views", 512 + 8, 512, 9000, 9000},
        {"64 KiB apart", 512, 65536, 100, 100},
        {"farther apart than a view reaches", 100, uint64_t{3} << 20, 5, 4},
        {"the last record ends with the file", kFileBytes - 16 - size_t{512} * 9, 512, 10, 10},
        {"the last record runs past the end", kFileBytes - 8 - size_t{512} * 9, 512, 10, 9},
        {"all past the end", kFileBytes, 512, 10, 0},
    };
    Open(kFileBytes);
    for (const RecordsCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string records(c.count * 16, '\0');
        const size_t got = ReadRecordingRecords(reader_, c.offset, c.stride, c.count,
                                                reinterpret_cast<uint8_t*>(records.data()));
        ASSERT_EQ(got, c.expected);
        for (size_t i = 0; i < got; ++i) {
            ASSERT_EQ(records.substr(i * 16, 16), contents_.substr(c.offset + i * c.stride, 16))
                << "record " << i;
        }
    }
}

}  // namespace
