#include "qv918e_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "device_reading.h"
#include "recording_builder.h"
#include "recording_format.h"
#include "test_support.h"

namespace {

// 2000-02-29 12:34:56.789 UTC, a Tuesday.
constexpr uint64_t kLeapDayTime = 145790ULL * 864000000000ULL + 45296789ULL * 10000ULL;

// Consecutive values from `first` on: Range(1024, 8) is 1024 to 1031. `count` may be 0, which
// gives an empty vector, but not negative, as the cast for reserve would turn it into a huge size.
std::vector<int32_t> Range(int32_t first, int32_t count) {
    std::vector<int32_t> values;
    values.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        values.push_back(first + i);
    }
    return values;
}

// A ring of three 8-value slots after a stream of 36 values (sectors 0 to 4,
// the last holding 4): slot 0 holds sector 3, slot 1 sector 4, slot 2 sector
// 2, the oldest. Each value is 1000 plus its place in the stream.
TestRecording WrappedRing() {
    TestRecording r;
    r.cycleMode = 1;
    // Counts the values the ring still holds, not the 36 of the stream: 8 + 4 + 8 = 20.
    r.sampleCount = 20;
    r.startTime = kLeapDayTime;
    // In slot order, each with its two counters. Sector 3 starts at place 3 * 8 = 24 of the
    // stream, hence the value 1024. The lowest counters, 2 and 3, mark slot 2 as the oldest.
    r.sectors = {{3, 4, Range(1024, 8)}, {4, 5, Range(1032, 4)}, {2, 3, Range(1016, 8)}};
    return r;
}

// Members are destroyed in reverse order, so device_ goes before the directory that its open file
// lies in.
class DeviceTest : public ::testing::Test {
protected:
    // A second call with the default name overwrites the first file, so a test that needs two
    // recordings side by side passes another name.
    std::string Write(const std::string& bytes, const char* name = "recording.zrl") {
        std::string path = dir_.File(name);
        WriteFileBytes(path, bytes);
        return path;
    }
    // Hands back Open's own result, so that a test can expect a refusal as well as a success. The
    // path's string ends with this statement; the device cannot count on the pointer afterwards.
    int OpenBytes(const std::string& bytes) { return device_.Open(Write(bytes).c_str()); }

    TempDir dir_;
    Qv918eDevice device_;
};

TEST_F(DeviceTest, ReportsEveryPropertyOfAnotherProgramsRecording) {
    ASSERT_EQ(OpenBytes(BuildRecording(WrappedRing())), 1);
    // The exact bytes GetProperty has to write, so that a property's width and byte order are
    // checked along with its value.
    struct Property {
        int id;
        std::vector<uint8_t> expected;
    };
    // The bytes are little-endian: 250.0 has the bits 0x406F400000000000, the year 2000 is 0x07D0
    // and 789 milliseconds are 0x0315.
    const Property properties[] = {
        {kPropertyCounterScale, {8, 0, 0, 0}},
        {kPropertyChannelCount, {2, 0, 0, 0}},
        {kPropertySectorSize, {48, 0, 0, 0}},
        {kPropertyFrequency, {0, 0, 0, 0, 0, 0x40, 0x6F, 0x40}},  // 250.0
        {kPropertyCycleMode, {1, 0, 0, 0}},
        {kPropertySampleCount, {20, 0, 0, 0, 0, 0, 0, 0}},
        {kPropertySectorCount, {3, 0, 0, 0}},
        // 2000, February, Tuesday, 29th, 12:34:56.789
        {kPropertyStartSystemTime, {0xD0, 7, 2, 0, 2, 0, 29, 0, 12, 0, 34, 0, 56, 0, 0x15, 3}},
        {kPropertyStartFileTime, {0x50, 0xFC, 0xC9, 0x62, 0xB1, 0x82, 0xBF, 0x01}},
    };
    for (const Property& property : properties) {
        // Four spare bytes of 0xEE follow the layout, so a write that runs up to four bytes too
        // far shows as a changed byte instead of damaging memory.
        std::vector<uint8_t> value(property.expected.size() + 4, 0xEE);
        EXPECT_EQ(device_.GetProperty(property.id, value.data()), 1) << property.id;
        value.resize(property.expected.size() + 4);
        std::vector<uint8_t> expected = property.expected;
        expected.insert(expected.end(), 4, 0xEE);  // nothing written past the layout
        EXPECT_EQ(value, expected) << "property " << property.id;
    }
}

TEST_F(DeviceTest, ReadsAnotherProgramsRingFromItsOldestSector) {
    ASSERT_EQ(OpenBytes(BuildRecording(WrappedRing())), 1);
    const uint32_t oldest = FindOldestSlot(&device_, 3);
    EXPECT_EQ(oldest, 2U);
    EXPECT_EQ(device_.Seek(oldest, kSeekSamples), 1);
    // From slot 2 the read wraps to slots 0 and 1 and stops after the newest sector's 4 values: 8
    // + 8 + 4 = 20 values, 1016 to 1035.
    EXPECT_EQ(ReadToEnd(&device_, 8192).values, Range(1016, 20));
}

TEST_F(DeviceTest, UnknownPropertiesAndAClosedDeviceWriteNothing) {
    uint8_t value[16];
    std::memset(value, 0xEE, sizeof value);
    // The id is a known one, so the 0 comes from there being no open recording.
    EXPECT_EQ(device_.GetProperty(kPropertyChannelCount, value), 0);
    ASSERT_EQ(OpenBytes(BuildRecording(WrappedRing())), 1);
    for (int id : {0, 10, -1, 1000}) {
        EXPECT_EQ(device_.GetProperty(id, value), 0) << id;
    }
    EXPECT_EQ(device_.GetProperty(kPropertyChannelCount, nullptr), 0);
    // One check at the end is enough, as none of the calls above may touch the buffer.
    EXPECT_EQ(std::vector<uint8_t>(value, value + 16), std::vector<uint8_t>(16, 0xEE));
}

TEST_F(DeviceTest, CloseAndASecondOpen) {
    EXPECT_EQ(device_.Close(), 0);
    TestRecording other = WrappedRing();
    other.channelCount = 7;
    ASSERT_EQ(OpenBytes(BuildRecording(WrappedRing())), 1);
    // Opens over a recording that is still open. The 7 channels read below, not 2, show that the
    // second file has taken the first one's place.
    ASSERT_EQ(device_.Open(Write(BuildRecording(other), "other.zrl").c_str()), 1);
    int32_t channels = 0;
    device_.GetProperty(kPropertyChannelCount, &channels);
    EXPECT_EQ(channels, 7);
    EXPECT_EQ(device_.Open(dir_.File("missing.zrl").c_str()), 0);
    EXPECT_EQ(device_.Close(), 0);  // the failed Open closed the one before
    // With nothing open the read delivers 0 values; it does not report an error.
    EXPECT_EQ(device_.ReadSamples(kAllChannels, &channels, 1), 0);
}

TEST_F(DeviceTest, SeekAndSectorRecordsAtTheirBounds) {
    ASSERT_EQ(OpenBytes(BuildRecording(WrappedRing())), 1);
    SectorInfo info[5] = {};
    EXPECT_EQ(device_.Seek(0, kSeekSectorInfo), 1);
    EXPECT_EQ(device_.ReadSectorInfo(0, info), 0);
    EXPECT_EQ(device_.ReadSectorInfo(-1, info), 0);
    // The counts 0 and -1 above moved nothing, so all three records are still ahead. Asking for 5
    // gives the 3 there are, and the next call gives 0.
    EXPECT_EQ(device_.ReadSectorInfo(5, info), 3);  // in slot order, no wrap
    EXPECT_EQ(info[0].counter0, 3);
    EXPECT_EQ(info[1].counter1, 5);
    EXPECT_EQ(info[2].counter0, 2);
    EXPECT_EQ(device_.ReadSectorInfo(1, info), 0);

    EXPECT_EQ(device_.Seek(2, kSeekSectorInfo), 1);
    EXPECT_EQ(device_.ReadSectorInfo(5, info), 1);
    // Slot 3 is one past the last. A refused Seek leaves nothing to deliver, so the read after it
    // gives 0.
    EXPECT_EQ(device_.Seek(3, kSeekSectorInfo), 0);
    EXPECT_EQ(device_.ReadSectorInfo(1, info), 0);

    int32_t value = 0;
    EXPECT_EQ(device_.Seek(3, kSeekSamples), 0);
    EXPECT_EQ(device_.ReadSamples(kAllChannels, &value, 1), 0);
    EXPECT_EQ(device_.Seek(0, 2), 0);  // no such mode: neither reader delivers
    EXPECT_EQ(device_.ReadSamples(kAllChannels, &value, 1), 0);
    EXPECT_EQ(device_.ReadSectorInfo(1, info), 0);
    EXPECT_EQ(device_.Seek(2, kSeekSamples), 1);
    // The Seek before it succeeded, so the -1 can only come from the channel argument.
    EXPECT_EQ(device_.ReadSamples(1, &value, 1), -1);  // only all channels exist
}

TEST_F(DeviceTest, ARecordingWithoutSectorsOpensAndDeliversNothing) {
    // The defaults make a file of the 512-byte header alone. With no sectors even slot 0 is out of
    // bounds, so both Seeks are refused, while Open accepts the file.
    TestRecording empty;
    ASSERT_EQ(OpenBytes(BuildRecording(empty)), 1);
    SectorInfo info{};
    int32_t value = 0;
    EXPECT_EQ(device_.Seek(0, kSeekSectorInfo), 0);
    EXPECT_EQ(device_.ReadSectorInfo(1, &info), 0);
    EXPECT_EQ(device_.Seek(0, kSeekSamples), 0);
    EXPECT_EQ(device_.ReadSamples(kAllChannels, &value, 1), 0);
}

// One change to a valid file: the `size` low bytes of `value` overwrite the header from `offset`
// on. It also describes changes that must leave the file acceptable.
struct Malformation {
    const char* name;
    size_t offset;
    uint64_t value;
    int size;
};

// A linear recording of 2 sectors (16 values), with room for the changes.
std::string ValidLinear() {
    // The file has 512 + 2 * 48 = 608 bytes and its sample count fills both sectors exactly, so
    // one more sector or one more value is already too many.
    TestRecording r;
    r.sampleCount = 16;
    r.sectors = {{0, 1, Range(0, 8)}, {1, 2, Range(8, 8)}};
    return BuildRecording(r);
}

// Takes the bytes by value, so the caller's string stays as it was and calls can be nested to make
// two changes.
std::string Changed(std::string bytes, const Malformation& change) {
    PutLittleEndian(&bytes, change.offset, change.value, change.size);
    return bytes;
}

TEST_F(DeviceTest, RefusesEveryMalformedHeader) {
    const uint64_t nan = 0x7FF8000000000000ULL;
    const Malformation cases[] = {
        {"magic", sizeof kRecordingMagic - 1, 'X', 1},
        {"version 0", kVersionOffset, 0, 4},
        {"version 2", kVersionOffset, 2, 4},
        {"sector size not a multiple of 4", kSectorSizeOffset, 46, 4},
        {"sector size below 32", kSectorSizeOffset, 28, 4},
        {"sector size above 1 MiB", kSectorSizeOffset, 1048580, 4},
        {"more sectors than the file holds", kSectorCountOffset, 3, 4},
        {"no channel", kChannelCountOffset, 0, 4},
        {"negative channel count", kChannelCountOffset, 0xFFFFFFFF, 4},
        {"zero frequency", kFrequencyOffset, 0, 8},
        {"negative frequency", kFrequencyOffset, 0xBFF0000000000000ULL, 8},
        {"NaN frequency", kFrequencyOffset, nan, 8},
        {"infinite frequency", kFrequencyOffset, 0x7FF0000000000000ULL, 8},
        {"negative sample count", kSampleCountOffset, 0xFFFFFFFFFFFFFFFFULL, 8},
        {"more samples than sectors hold", kSampleCountOffset, 17, 8},
        {"start time at 2^63", kStartTimeOffset, 0x8000000000000000ULL, 8},
        {"reserved byte 56", kReservedOffset, 1, 1},
        {"reserved byte 511", kHeaderBytes - 1, 0x80, 1},
    };
    for (const Malformation& c : cases) {
        EXPECT_EQ(OpenBytes(Changed(ValidLinear(), c)), 0) << c.name;
        EXPECT_EQ(device_.Close(), 0) << c.name;
    }
}

TEST_F(DeviceTest, AcceptsTheEdgesOfEachRange) {
    const Malformation cases[] = {
        {"any non-zero cycle mode", kCycleModeOffset, 0xFFFFFFFF, 4},
        {"sample count of every sector", kSampleCountOffset, 16, 8},
        {"no samples", kSampleCountOffset, 0, 8},
        {"latest start time", kStartTimeOffset, 0x7FFFFFFFFFFFFFFFULL, 8},
        {"largest channel count", kChannelCountOffset, 0x7FFFFFFF, 4},
        {"counter scale 0", kCounterScaleOffset, 0, 4},
        {"counter scale not dividing a sector's values", kCounterScaleOffset, 3, 4},
    };
    for (const Malformation& c : cases) {
        EXPECT_EQ(OpenBytes(Changed(ValidLinear(), c)), 1) << c.name;
    }
    EXPECT_EQ(OpenBytes(ValidLinear() + "trailing bytes are ignored"), 1);
    const std::string smallest =
        Changed(Changed(ValidLinear(), {"4 values a sector", kSectorSizeOffset, 32, 4}),
                {"8 samples", kSampleCountOffset, 8, 8});
    EXPECT_EQ(OpenBytes(smallest), 1) << "sector size 32";
}

TEST_F(DeviceTest, RefusesFilesThatAreNoRecording) {
    const std::string valid = ValidLinear();
    for (size_t size : {size_t{0}, size_t{100}, kHeaderBytes - 1, kHeaderBytes, valid.size() - 1}) {
        EXPECT_EQ(OpenBytes(valid.substr(0, size)), 0) << size << " bytes";
    }
    EXPECT_EQ(device_.Open(dir_.path().c_str()), 0);  // a directory
    EXPECT_EQ(device_.Open(dir_.File("missing").c_str()), 0);
    EXPECT_EQ(device_.Open(nullptr), 0);
}

TEST_F(DeviceTest, LargestSectorSizeOpens) {
    TestRecording r;
    r.sectorSize = kMaxSectorBytes;
    r.sampleCount = SamplesPerSector(kMaxSectorBytes);
    r.sectors = {{0, 1, Range(0, 4)}};
    ASSERT_EQ(OpenBytes(BuildRecording(r)), 1);
    ASSERT_EQ(device_.Seek(0, kSeekSamples), 1);
    const ReadOutcome read = ReadToEnd(&device_, 8192);
    ASSERT_EQ(read.values.size(), 262140U);
    EXPECT_EQ(read.values[3], 3);
}

TEST_F(DeviceTest, AFileCutShortAfterOpenGivesReadErrors) {
    TestRecording r;
    r.sectorSize = 65536;
    // A sector holds (65536 - 16) / 4 = 16380 values. The 40 sectors take about 2.6 MB, of which
    // the first read delivers only 32768 bytes.
    r.sampleCount = int64_t{40} * 16380;
    r.sectors.assign(40, TestSector{0, 1, Range(0, 16380)});
    const std::string path = Write(BuildRecording(r));
    ASSERT_EQ(device_.Open(path.c_str()), 1);
    std::vector<int32_t> buffer(8192);
    ASSERT_EQ(device_.ReadSamples(kAllChannels, buffer.data(), 8192), 8192);
    WriteFileBytes(path, std::string(600, '\0'));
    // Bytes the device already holds may still be delivered after the cut, so reading goes on
    // until a call gives no values. The whole stream would take about 80 calls, well below the
    // bound of 1000.
    int result = 1;
    for (int i = 0; i < 1000 && result > 0; ++i) {
        result = device_.ReadSamples(kAllChannels, buffer.data(), 8192);
    }
    EXPECT_EQ(result, -1);
    SectorInfo info{};
    // Slot 20 begins at byte 512 + 20 * 65536, far beyond the 600 bytes left. The result of Seek
    // is not checked, as it is the read that has to fail.
    device_.Seek(20, kSeekSectorInfo);
    EXPECT_EQ(device_.ReadSectorInfo(1, &info), -1);
    EXPECT_EQ(device_.Close(), 1);
}

// A read that failed on the file is not taken back when the file is whole
// again: a caller that ended its scan on it would otherwise copy from the
// wrong place and never learn.
TEST_F(DeviceTest, AReadErrorSticksUntilTheRecordingIsOpenedAgain) {
    struct Case {
        const char* name;
        int (*failingRead)(IZRL* device);
    };
    const Case cases[] = {
        {"sector records",
         [](IZRL* device) {
             SectorInfo info{};
             device->Seek(0, kSeekSectorInfo);
             return device->ReadSectorInfo(1, &info);
         }},
        {"samples",
         [](IZRL* device) {
             int32_t value = 0;
             device->Seek(0, kSeekSamples);
             return device->ReadSamples(kAllChannels, &value, 1);
         }},
    };
    const std::string whole = BuildRecording(WrappedRing());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(whole);
        ASSERT_EQ(device_.Open(path.c_str()), 1);
        WriteFileBytes(path, whole.substr(0, kHeaderBytes));
        ASSERT_EQ(c.failingRead(&device_), -1);
        WriteFileBytes(path, whole);
        SectorInfo info{};
        int32_t value = 0;
        EXPECT_EQ(device_.Seek(0, kSeekSectorInfo), 1);
        EXPECT_EQ(device_.ReadSectorInfo(1, &info), -1);
        EXPECT_EQ(device_.Seek(2, kSeekSamples), 1);
        EXPECT_EQ(device_.ReadSamples(kAllChannels, &value, 1), -1);
        int32_t channels = 0;
        EXPECT_EQ(device_.GetProperty(kPropertyChannelCount, &channels), 1);  // held, not read

        ASSERT_EQ(device_.Open(path.c_str()), 1);
        EXPECT_EQ(device_.ReadSectorInfo(1, &info), 1);
        EXPECT_EQ(info.counter0, 3);
        EXPECT_EQ(device_.Seek(2, kSeekSamples), 1);
        EXPECT_EQ(ReadToEnd(&device_, 8192).values, Range(1016, 20));
        EXPECT_EQ(device_.Close(), 1);
    }
}

}  // namespace
