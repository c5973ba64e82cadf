#include "hdf5_file.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "export_facts_fixture.h"
#include "iso_time.h"
#include "test_support.h"

namespace {

TEST(Hdf5File, ABuildWithoutTheLibrarySaysSo) {
    if (Hdf5Available()) {
        GTEST_SKIP() << "this build has HDF5";
    }
    const TempDir dir;
    Hdf5Writer writer;
    std::string reason;
    EXPECT_FALSE(CreateHdf5File(dir.File("x.h5").c_str(), Facts(1, 1), "r.zrl", &writer, &reason));
    EXPECT_EQ(reason, "this build has no HDF5 support");
    EXPECT_FALSE(FileExists(dir.File("x.h5")));
}

// Appended in blocks that fill no chunk exactly, read back in others.
TEST(Hdf5File, WritesFramesInBlocksAndReadsThemBackWithTheFacts) {
    if (!Hdf5Available()) {
        GTEST_SKIP() << kNoHdf5Reason;
    }
    const TempDir dir;
    struct Case {
        int32_t channels;
        double frequency;
        uint64_t frames;
    };
    const Case cases[] = {{1, 0.5, 300000}, {3, 1000, 100001}, {64, 44100, 5000}, {2, 1, 0}};
    for (const Case& c : cases) {
        const std::string path = dir.File("out" + std::to_string(c.channels) + ".h5");
        std::vector<int32_t> values(c.frames * c.channels);
        std::iota(values.begin(), values.end(), INT32_MIN + 5);
        Hdf5Writer writer;
        std::string reason;
        ASSERT_TRUE(CreateHdf5File(path.c_str(), Facts(c.channels, c.frequency), "ré.zrl", &writer,
                                   &reason))
            << reason;
        for (uint64_t at = 0; at < c.frames; at += 70000) {
            const uint64_t block = std::min<uint64_t>(70000, c.frames - at);
            ASSERT_TRUE(AppendHdf5Frames(&writer, values.data() + at * c.channels, block, &reason))
                << reason;
        }
        ASSERT_TRUE(CloseHdf5File(&writer, &reason)) << reason;

        Hdf5Reader reader;
        Hdf5Facts facts;
        ASSERT_TRUE(OpenHdf5File(path.c_str(), &reader, &facts, &reason)) << reason;
        EXPECT_EQ(facts.channels, c.channels);
        EXPECT_EQ(facts.sampleRate, c.frequency);
        EXPECT_EQ(facts.startTime, "2024-01-01T00:00:49.9800000Z");
        EXPECT_EQ(facts.startFileTime, Facts(1, 1).startFileTime);
        EXPECT_EQ(facts.source, "ré.zrl");
        EXPECT_EQ(facts.frames, c.frames);
        std::vector<int32_t> read(values.size());
        for (uint64_t at = 0; at < c.frames; at += 99999) {
            const uint64_t block = std::min<uint64_t>(99999, c.frames - at);
            ASSERT_TRUE(ReadHdf5Frames(&reader, at, block, read.data() + at * c.channels, &reason))
                << reason;
        }
        EXPECT_EQ(read, values);
        int32_t past = 0;
        EXPECT_FALSE(ReadHdf5Frames(&reader, c.frames, 1, &past, &reason));
        CloseHdf5Reader(&reader);
    }
}

TEST(Hdf5File, SaysWhyInOneReason) {
    if (!Hdf5Available()) {
        GTEST_SKIP() << kNoHdf5Reason;
    }
    const TempDir dir;
    Hdf5Writer writer;
    std::string reason;
    EXPECT_FALSE(
        CreateHdf5File(dir.File("none/x.h5").c_str(), Facts(2, 1000), "r.zrl", &writer, &reason));
    EXPECT_EQ(reason, "cannot create the HDF5 file: No such file or directory");
    EXPECT_EQ(writer.file, -1);

    Hdf5Reader reader;
    Hdf5Facts facts;
    WriteFileBytes(dir.File("plain.txt"), "seconds since\n");
    EXPECT_FALSE(OpenHdf5File(dir.File("plain.txt").c_str(), &reader, &facts, &reason));
    EXPECT_EQ(reason, "not an HDF5 file");
    EXPECT_EQ(reader.file, -1);
}

}  // namespace
