// The platform layer against the real system calls: on Windows those of
// Win32, under Wine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "current_directory.h"
#include "file.h"
#include "test_support.h"

namespace {

class SameFileTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(recording, "the recording");
        WriteFileBytes(dir.File("other.zrl"), "the recording");
    }

    TempDir dir;
    std::string recording = dir.File("in.zrl");
};

TEST_F(SameFileTest, KnowsOneFileByAnyPathAndTellsApartOthers) {
    MakeHardLink(recording, dir.File("link.zrl"));
    const std::string respelled = dir.path() + kPathSeparator + "." + kPathSeparator + "in.zrl";
    struct Case {
        std::string other;
        bool same;
    };
    const Case cases[] = {
        {recording, true},
        {respelled, true},
        {dir.File("link.zrl"), true},
        {dir.File("other.zrl"), false},  // same bytes, another file
        {dir.File("missing.zrl"), false},
        {dir.path(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameFile(recording.c_str(), c.other.c_str()), c.same) << c.other;
        EXPECT_EQ(IsSameFile(c.other.c_str(), recording.c_str()), c.same) << c.other;
    }
    EXPECT_FALSE(IsSameFile(dir.File("missing.zrl").c_str(), dir.File("missing.zrl").c_str()));
}

// The comparison must work, and leave the file alone, while someone holds it
// open unshared, as the output file is held.
TEST_F(SameFileTest, LooksThroughAFileHeldOpenWithoutSharing) {
    const OutputHandle held = CreateWriteOnlyFile(recording.c_str());
    ASSERT_NE(held, kNoFile);
    EXPECT_TRUE(IsSameFile(recording.c_str(), recording.c_str()));
    EXPECT_EQ(WriteToFile(held, "new", 3), 3U);
    CloseFile(held);
    EXPECT_EQ(ReadFileBytes(recording), "new");
}

TEST(CurrentDirectoryPath, AnswersAsGetCurrentDirectoryA) {
    TempDir dir;
    const std::string before = CurrentDirectory();
    ChangeDirectory(dir.path());
    const std::string path = CurrentDirectory();
    const auto length = static_cast<uint32_t>(path.size());
    char buffer[512];
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetCurrentDirectoryPath(0, buffer), length + 1);
    EXPECT_EQ(GetCurrentDirectoryPath(length, buffer), length + 1);  // no room for the terminator
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetCurrentDirectoryPath(length + 1, buffer), length);
    EXPECT_EQ(std::string(buffer), path);
    ChangeDirectory(before);
}

}  // namespace
