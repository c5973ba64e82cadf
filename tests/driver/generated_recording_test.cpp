// Reading recordings of every shape the generator makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_reading.h"
#include "generator_settings.h"
#include "qv918e_device.h"
#include "recording_writer.h"
#include "test_support.h"

namespace {

// The layout of one generated recording. streamValues counts what is written in all, which for a
// ring can be more than it holds.
struct Shape {
    const char* name;
    bool ring;
    uint32_t sectorSize;
    uint32_t sectorCount;  // 0: as many as needed
    uint64_t streamValues;
};

// Values per sector: 32 bytes hold 4, 48 hold 8, 4100 hold 1021.
const Shape kShapes[] = {
    {"linear, whole sectors", false, 48, 0, 64},
    {"linear, partial last sector", false, 48, 0, 61},
    {"linear, unwritten sectors after the data", false, 48, 20, 61},
    {"linear, one value", false, 48, 0, 1},
    {"linear, several sectors to a read", false, 4100, 0, 600000},
    {"ring, not yet wrapped", true, 48, 10, 45},
    {"ring, exactly full", true, 48, 10, 80},
    {"ring, wrapped once into a partial sector", true, 48, 10, 83},
    {"ring, wrapped several times, newest sector full", true, 48, 10, 8ULL * 37},
    {"ring, wrapped several times, partial newest sector", true, 48, 10, 8ULL * 37 + 5},
    {"ring, one sector", true, 48, 1, 8ULL * 5 + 3},
    {"ring, several sectors to a read", true, 4100, 300, 1021ULL * 777 + 100},
    {"ring, more sectors to a read than its pieces, more than the records read ahead", true, 32,
     5000, 4ULL * 5000 * 3 + 4ULL * 1234 + 2},
    {"ring, large sectors", true, 262144, 9, 65532 * 20 + 7},
};

// SetUp writes the file, plans it again for the counts that the checks need, and opens it. A
// failed ASSERT there keeps the test body from running.
class GeneratedRecordingTest : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        const Shape& shape = GetParam();
        settings_.channelCount = 3;
        settings_.ring = shape.ring;
        settings_.sectorSize = shape.sectorSize;
        settings_.sectorCount = shape.sectorCount;
        settings_.streamValues = shape.streamValues;
        std::string error;
        ASSERT_TRUE(WriteRecording(settings_, path_, &error)) << error;
        const char* invalid = nullptr;
        ASSERT_TRUE(PlanRecording(settings_, &plan_, &invalid));
        ASSERT_EQ(device_.Open(path_.c_str()), 1);
    }

    // The stream position of the oldest value the recording still holds.
    uint64_t OldestPosition() const {
        // A ring keeps its last sectorCount sectors. 301 values at 8 a sector fill 38 sectors;
        // with 10 slots, 28 of them are gone and the oldest value is at 28 * 8 = 224. While
        // nothing has been overwritten, the result is 0.
        const uint64_t dropped =
            plan_.sectorsWritten > plan_.sectorCount ? plan_.sectorsWritten - plan_.sectorCount : 0;
        return dropped * plan_.valuesPerSector;
    }

    // path_ is built from dir_, so dir_ must come first. Members are destroyed in reverse, so
    // device_ goes before the folder.
    TempDir dir_;
    std::string path_ = dir_.File("generated.zrl");
    GeneratorSettings settings_;
    RecordingPlan plan_;
    Qv918eDevice device_;
};

TEST_P(GeneratedRecordingTest, DeliversTheStreamInOrderFromTheOldestValue) {
    int64_t sampleCount = 0;
    uint32_t sectorCount = 0;
    device_.GetProperty(kPropertySampleCount, &sampleCount);
    device_.GetProperty(kPropertySectorCount, &sectorCount);
    const uint32_t oldest = FindOldestSlot(&device_, sectorCount);
    // 1021 values are exactly one 4100-byte sector, and 7 does not divide the 8 values of a
    // 48-byte one, so those reads start and stop inside sectors. Each pass seeks again because the
    // one before it read to the end.
    for (int block : {8192, 1, 7, 1021}) {
        ASSERT_EQ(device_.Seek(oldest, kSeekSamples), 1);
        const ReadOutcome read = ReadToEnd(&device_, block);
        EXPECT_EQ(read.finalResult, 0) << "block " << block;
        EXPECT_TRUE(read.onlyLastShort) << "block " << block;
        ASSERT_EQ(read.values.size(), static_cast<uint64_t>(sampleCount)) << "block " << block;
        for (size_t i = 0; i < read.values.size(); ++i) {
            // Each value should be its own stream position, cut to 32 bits. ASSERT stops at the
            // first mismatch, where EXPECT could report hundreds of thousands.
            ASSERT_EQ(read.values[i], static_cast<int32_t>(OldestPosition() + i))
                << "value " << i << ", block " << block;
        }
    }
}

TEST_P(GeneratedRecordingTest, ASeekToAnySlotReadsOnFromThere) {
    const std::string file = ReadFileBytes(path_);
    const uint64_t perSector = plan_.valuesPerSector;
    const uint64_t count = static_cast<uint64_t>(plan_.sampleCount);
    for (uint32_t slot : {0U, plan_.sectorCount / 2, plan_.sectorCount - 1}) {
        ASSERT_EQ(device_.Seek(slot, kSeekSamples), 1);
        // A ring gives sampleCount values from whichever slot, going on from the last slot to the
        // first. A linear recording gives what is left: of 61 values at 8 a sector, slot 4 leaves
        // 61 - 32 = 29. The comparison keeps the unsigned difference from wrapping when the slot
        // lies past the data.
        const uint64_t expected =
            settings_.ring ? count : (count > slot * perSector ? count - slot * perSector : 0);
        EXPECT_EQ(ReadToEnd(&device_, 8192).values,
                  StoredValues(file, settings_.sectorSize, plan_.sectorCount, slot, expected))
            << "slot " << slot;
    }
}

TEST_P(GeneratedRecordingTest, SectorRecordsCountTheSectorsWritten) {
    // Asks for one record more than there are sectors, so the returned count shows that reading
    // stops at the last sector.
    std::vector<SectorInfo> records(plan_.sectorCount + 1);
    ASSERT_EQ(device_.Seek(0, kSeekSectorInfo), 1);
    ASSERT_EQ(device_.ReadSectorInfo(static_cast<int>(records.size()), records.data()),
              static_cast<int>(plan_.sectorCount));
    for (uint32_t slot = 0; slot < plan_.sectorCount; ++slot) {
        const int64_t sector = SectorInSlot(plan_, settings_.ring, slot);
        // Equal counters mark a slot never written, which is where FindOldestSlot stops looking. A
        // written slot that holds sector 30 has 30 and 31.
        const SectorInfo expected = sector < 0 ? SectorInfo{0, 0} : SectorInfo{sector, sector + 1};
        EXPECT_EQ(records[slot].counter0, expected.counter0) << "slot " << slot;
        EXPECT_EQ(records[slot].counter1, expected.counter1) << "slot " << slot;
    }
}

// googletest takes only letters, digits and underscores in these names and needs them distinct, so
// shapes must still differ without spaces and commas: "linear, one value" becomes linearonevalue.
INSTANTIATE_TEST_SUITE_P(Shapes, GeneratedRecordingTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

}  // namespace
