// The platform layer against the real system calls: on Windows those of
// Win32, under Wine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "current_directory.h"
#include "file.h"
#include "test_support.h"

namespace {

class OpenOutputTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(recording, "the recording");
        WriteFileBytes(dir.File("other.zrl"), "the recording");
    }

    TempDir dir;
    std::string recording = dir.File("in.zrl");
};

// Opened as the output is, unshared and not truncated, the file is known by
// any path that leads to it, and stays as it was.
TEST_F(OpenOutputTest, KnowsTheOpenFileByAnyPathAndTellsApartOthers) {
    MakeHardLink(recording, dir.File("link.zrl"));
    // Starts at another value so that kNone below proves a successful open sets it.
    OpenRefusal refusal = OpenRefusal::kInUse;
    const OutputHandle file = OpenOutputFile(recording.c_str(), &refusal);
    ASSERT_NE(file, kNoFile);
    EXPECT_EQ(refusal, OpenRefusal::kNone);
    EXPECT_TRUE(IsRegularFile(file));
    // The same file spelled with a dot between two separators, so equal path strings cannot be
    // what counts.
    const std::string respelled = dir.path() + kPathSeparator + "." + kPathSeparator + "in.zrl";
    struct Case {
        std::string path;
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
        EXPECT_EQ(IsFileAt(file, c.path.c_str()), c.same) << c.path;
    }
    EXPECT_FALSE(IsFileAt(file, nullptr));
    char start[64];
    // The file is shorter than the buffer: 13 is its whole length, not an error.
    EXPECT_EQ(ReadFileStart(file, start, sizeof start), 13);
    EXPECT_TRUE(CloseFile(file));
    EXPECT_EQ(ReadFileBytes(recording), "the recording");
}

// The name is opened as it is, never created; a new file is created only
// where there is none, and takes the name whole.
TEST_F(OpenOutputTest, OpensWhatIsThereAndReplacesItByAWholeNewFile) {
    OpenRefusal refusal = OpenRefusal::kNone;
    EXPECT_EQ(OpenOutputFile(dir.File("absent.zrl").c_str(), &refusal), kNoFile);
    EXPECT_EQ(refusal, OpenRefusal::kAbsent);
    EXPECT_FALSE(FileExists(dir.File("absent.zrl")));
    bool taken = false;
    EXPECT_EQ(CreateNewFile(recording, &taken), kNoFile);
    EXPECT_TRUE(taken);
    OutputHandle earlier = OpenOutputFile(recording.c_str(), &refusal);
    ASSERT_NE(earlier, kNoFile);
    const std::string fresh = dir.File("fresh");
    const OutputHandle file = CreateNewFile(fresh, &taken);
    ASSERT_NE(file, kNoFile);
    EXPECT_FALSE(taken);
    EXPECT_EQ(WriteToFile(file, "new", 3), 3U);
    EXPECT_TRUE(TakeModeOf(file, earlier));
    EXPECT_TRUE(CloseFile(file));
    EXPECT_TRUE(MoveOver(fresh, recording, &earlier));
    EXPECT_EQ(earlier, kNoFile);
    EXPECT_EQ(ReadFileBytes(recording), "new");
    EXPECT_FALSE(FileExists(fresh));
    EXPECT_TRUE(RemoveFile(recording));
    EXPECT_FALSE(FileExists(recording));
}

// What each kind of output is taken for; the null device is a stream
// whatever else it is.
TEST_F(OpenOutputTest, TellsFilesStreamsTerminalsAndDisksApart) {
    const Terminal terminal;
    const std::string disk = dir.File("disk");
    struct Case {
        std::string path;
        FileKind kind;
    };
    std::vector<Case> cases = {{recording, FileKind::kRegular}, {NullDevice(), FileKind::kStream}};
    // A terminal or a block device may not be available where the test runs, so these cases join
    // only when one could be made.
    if (!terminal.path().empty()) {
        cases.push_back({terminal.path(), FileKind::kTerminal});
    }
    if (MakeBlockDevice(disk)) {
        cases.push_back({disk, FileKind::kBlockDevice});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OpenRefusal refusal = OpenRefusal::kInUse;
        const OutputHandle file = OpenOutputFile(c.path.c_str(), &refusal);
        ASSERT_NE(file, kNoFile);
        EXPECT_EQ(refusal, OpenRefusal::kNone);
        EXPECT_EQ(KindOf(file), c.kind);
        EXPECT_TRUE(CloseFile(file));
    }
    // Opening and asking for the kind must put nothing on the terminal and must not truncate the
    // recording.
    EXPECT_EQ(terminal.Unread(), "");
    EXPECT_EQ(ReadFileBytes(recording), "the recording");
}

// Two kinds of answer: when the path fits, its length without the terminator; otherwise the size
// needed, terminator included. For a path of 20 characters a buffer of 20 gives 21 and stays
// unwritten, and one of 21 gives 20.
TEST(CurrentDirectoryPath, AnswersAsGetCurrentDirectoryA) {
    TempDir dir;
    const std::string before = CurrentDirectory();
    // The current directory belongs to the whole process, so the old one is restored at the end,
    // while dir is still in scope.
    ChangeDirectory(dir.path());
    // Read back from the system, which may spell the path otherwise than dir.path().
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
