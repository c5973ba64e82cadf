// Reading a recording through the driver leaves its access time as it was:
// a conversion, or a look at what it holds, is no use of the file that
// backups or cleanups should see.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_reading.h"
#include "qv918e_device.h"
#include "recording_builder.h"
#include "test_support.h"

namespace {

constexpr uid_t kNobody = 65534;

struct timespec AccessTime(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_atim;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

class AccessTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A ring of three 8-value slots, the oldest in the last.
        TestRecording ring;
        ring.cycleMode = 1;
        ring.sampleCount = 20;
        const std::vector<int32_t> values(8, 7);
        ring.sectors = {{3, 4, values}, {4, 5, values}, {2, 3, values}};
        WriteFileBytes(path_, BuildRecording(ring));
    }

    // An access time a day before the last change: one that a mount with
    // relatime, the usual default, moves at the next read.
    struct timespec AgeAccessTime() {
        struct stat info {};
        EXPECT_EQ(stat(path_.c_str(), &info), 0);
        struct timespec times[2] = {info.st_mtim, {0, UTIME_OMIT}};
        times[0].tv_sec -= 86400;
        EXPECT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
        return times[0];
    }

    TempDir dir_;
    std::string path_ = dir_.File("ring.zrl");
};

TEST_F(AccessTimeTest, ReadingEverythingOfARecordingLeavesItsAccessTime) {
    const struct timespec aged = AgeAccessTime();
    ReadFileBytes(path_);
    if (SameTime(AccessTime(path_), aged)) {
        GTEST_SKIP() << "this file system does not move access times on reads";
    }
    const struct timespec before = AgeAccessTime();
    Qv918eDevice device;
    ASSERT_EQ(device.Open(path_.c_str()), 1);
    uint32_t sectorCount = 0;
    ASSERT_EQ(device.GetProperty(kPropertySectorCount, &sectorCount), 1);
    ASSERT_EQ(device.Seek(FindOldestSlot(&device, sectorCount), kSeekSamples), 1);
    EXPECT_EQ(ReadToEnd(&device, 8192).values.size(), 20U);
    EXPECT_EQ(device.Close(), 1);
    EXPECT_TRUE(SameTime(AccessTime(path_), before));
}

// Only the file's owner may keep its access time; anyone else who may read
// it still opens it.
TEST_F(AccessTimeTest, AReaderThatMayNotKeepTheAccessTimeStillOpensTheRecording) {
    if (PermissionsApply()) {
        GTEST_SKIP() << "only root can read a file of another owner here";
    }
    ASSERT_TRUE(SetPermissions(dir_.path(), 0755));
    ASSERT_TRUE(SetPermissions(path_, 0644));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Qv918eDevice device;
        _exit(setgid(kNobody) == 0 && setuid(kNobody) == 0 && device.Open(path_.c_str()) == 1 ? 0
                                                                                              : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
