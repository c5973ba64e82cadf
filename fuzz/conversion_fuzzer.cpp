// The conversion run after Open, against a device whose every answer comes
// from the fuzzer: properties written or not, sector counters, block sizes
// and results of any value. The output file holds exactly the header and
// the blocks the device delivered correctly, less the values before a ring's
// first whole frame, and a recording named as the
// output is never touched.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "byte_source.h"
#include "copy_samples.h"
#include "fuzz_check.h"
#include "output_header.h"
#include "recording_reader.h"
#include "recording_summary.h"
#include "scratch_file.h"

namespace {

constexpr int kMaxBlocks = 64;  // enough to wrap nothing, but bounded per input
constexpr char kUntouched[] = "the recording itself";

class FuzzedDevice final : public IZRL {
public:
    explicit FuzzedDevice(ByteSource& data) : data_(data) {}

    int Reserved() override { return 0; }
    int Close() override { return ++closes; }
    int Open(const char*) override { return 1; }
    int Seek(uint32_t, int) override { return data_.Next<int>(); }
    int ReadSectorInfo(int count, SectorInfo* info) override {
        FUZZ_CHECK(count == 1);
        const int result = static_cast<int>(data_.Choose(3)) - 1;
        if (result > 0) {
            info->counter0 = data_.Next<int64_t>();
            info->counter1 = data_.Next<int64_t>();
        }
        return result;
    }
    int ReadSamples(int, int32_t* buffer, int count) override {
        FUZZ_CHECK(count == kBlockValues);
        if (blocks++ == kMaxBlocks || failed) {
            return 0;
        }
        int result = 0;
        switch (data_.Choose(4)) {
            case 0:
                result = count;
                break;
            case 1:
                result = 1 + static_cast<int>(data_.Next<uint16_t>() % count);
                break;
            case 2:
                result = data_.Next<int>();  // anything a broken driver says
                break;
            default:
                break;
        }
        if (result > 0 && result <= count) {
            std::memset(buffer, 0x5A, static_cast<size_t>(result) * sizeof buffer[0]);
            delivered += result;
        } else if (result != 0) {
            failed = true;  // the copy must stop here
        }
        return result;
    }
    int GetProperty(int id, void* value) override {
        if (data_.Choose(2) == 1) {
            data_.Take(value, static_cast<size_t>(PropertyValueSize(id)));
        }
        return data_.Next<int>();
    }

    int closes = 0;
    int blocks = 0;
    int64_t delivered = 0;
    bool failed = false;

private:
    ByteSource& data_;
};

off_t FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const std::string output = ScratchPath("output.zrl");
    static const std::string absent = ScratchPath("absent.zrl");
    ByteSource data{bytes, size};
    const bool outputIsRecording = data.Choose(2) == 1;
    static const std::string part = output + ".part";
    unlink(output.c_str());
    unlink(part.c_str());
    if (outputIsRecording) {
        WriteScratch(output, reinterpret_cast<const uint8_t*>(kUntouched), sizeof kUntouched);
    }
    const std::string& input = outputIsRecording ? output : absent;
    FuzzedDevice device(data);
    RecordingReader reader(&device);
    FUZZ_CHECK(reader.Open(input.c_str()) == RecordingReader::kOpened);
    const RecordingInfo& info = reader.Info();
    PrintRecordingSummary(input.c_str(), info);
    const DataStart first = reader.FindDataStart(ScanLines::kShown);
    const CopyResult result =
        CopySamples(reader, first, RunSources{input.c_str(), nullptr}, output.c_str());
    FUZZ_CHECK(device.closes == 1);
    FUZZ_CHECK((result == kCopyReadFailed) == device.failed);
    if (outputIsRecording) {
        // Refused when it is opened; with no channels nothing is opened, and
        // a read that fails first ends the copy.
        FUZZ_CHECK(result == kCopySaveFailed ||
                   (info.channelCount == 0 && result == kCopyReadFailed));
        FUZZ_CHECK(FileSize(output) == static_cast<off_t>(sizeof kUntouched));
    } else if (info.channelCount == 0) {
        FUZZ_CHECK(result == kCopySaveFailed || (result == kCopyDone && device.delivered == 0) ||
                   result == kCopyReadFailed);
        FUZZ_CHECK(FileSize(output) == -1);
    } else {
        // Less the values before a ring's first whole frame; what a failed
        // read leaves is kept beside the name, when there is any.
        const int64_t kept =
            device.delivered > first.skipValues ? device.delivered - first.skipValues : 0;
        // A start time the file system does not keep fails the copy and
        // keeps it all so too.
        const auto whole = static_cast<off_t>(kOutputHeaderSize + kept * 4);
        FUZZ_CHECK(FileSize(output) == (result == kCopyDone ? whole : -1));
        if (result == kCopyReadFailed) {
            FUZZ_CHECK(FileSize(part) == (kept > 0 ? whole : -1));
        } else {
            FUZZ_CHECK(FileSize(part) == (result == kCopyDone ? -1 : whole));
        }
    }
    return 0;
}
