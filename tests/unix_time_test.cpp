#include "unix_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int64_t kFirstSecond = -11644473600;  // 1601-01-01
constexpr int64_t kLastSecond = 910692730085;   // 30828-09-14, the last whole one

// Any time a 64-bit time_t holds reads as a FILETIME or as none, never
// as another time that an overflow made.
TEST(TimespecToFileTime, KnowsTheTimesNoFiletimeHolds) {
    struct Case {
        int64_t seconds;
        long nanoseconds;
        uint64_t expected;
    };
    const Case cases[] = {
        {0, 0, kUnixEpochFileTime},
        {1, 999999999, kUnixEpochFileTime + 19999999},
        {-1, 500000000, kUnixEpochFileTime - 5000000},
        {kFirstSecond, 0, 0},
        {kFirstSecond - 1, 999999999, kNoFileTime},
        {kLastSecond, 477580700, kLastFileTime},
        {kLastSecond, 477580800, kNoFileTime},
        {kLastSecond + 1, 0, kNoFileTime},
        {-99999999999, 0, kNoFileTime},
        // 2^57 s on: times 10^7 ticks this wraps onto 2024-05-17T08:30:00Z.
        {144115189791790472, 0, kNoFileTime},
        {INT64_MAX, 0, kNoFileTime},
        {INT64_MIN, 0, kNoFileTime},
    };
    for (const Case& c : cases) {
        timespec time{};
        time.tv_sec = static_cast<time_t>(c.seconds);
        time.tv_nsec = c.nanoseconds;
        EXPECT_EQ(TimespecToFileTime(time), c.expected) << c.seconds << "." << c.nanoseconds;
    }
}

TEST(FileTimeToTimespec, RoundTripsEveryFiletime) {
    for (const uint64_t value :
         {uint64_t{0}, uint64_t{1}, kUnixEpochFileTime - 1, kUnixEpochFileTime,
          kUnixEpochFileTime + 1, uint64_t{133604082000000000}, kLastFileTime}) {
        const timespec time = FileTimeToTimespec(U64ToFileTime(value));
        EXPECT_GE(time.tv_nsec, 0) << value;
        EXPECT_LT(time.tv_nsec, 1000000000L) << value;
        EXPECT_EQ(TimespecToFileTime(time), value) << value;
    }
    const timespec last = FileTimeToTimespec(U64ToFileTime(kNoFileTime));
    EXPECT_GT(static_cast<int64_t>(last.tv_sec), kLastSecond);  // no wrap into the past
}

}  // namespace
