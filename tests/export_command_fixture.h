// The fixture of the command-line tests of `zrl2volt --to`: ramp recordings
// of the QV918E driver and what their ZRLVolt conversion holds, the
// reference every export is held against.
#ifndef ZRL2VOLT_TESTS_EXPORT_COMMAND_FIXTURE_H_
#define ZRL2VOLT_TESTS_EXPORT_COMMAND_FIXTURE_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "output_header.h"
#include "process_test.h"

// How zrlgen makes one recording.
struct RecordingCase {
    const char* title;
    std::vector<std::string> options;
    int channels;
    const char* frequency;  // as the info mode writes it
};

// 3 channels, 500 Hz, 20 000 values: 6666 whole frames and a partial one.
inline const RecordingCase kLinear = {
    "linear", {"--channels", "3", "--frequency", "500", "--samples", "20000"}, 3, "500"};
// A ring whose oldest sector starts inside a frame: 124 values a sector.
inline const RecordingCase kRing = {
    "ring",
    {"--channels", "3", "--frequency", "1000", "--sector-size", "512", "--sectors", "40", "--mode",
     "ring", "--overwritten", "3001"},
    3,
    "1000"};
inline const RecordingCase kHalfHertz = {
    "0.5 Hz", {"--channels", "2", "--frequency", "0.5", "--samples", "101"}, 2, "0.5"};

// A recording and what its ZRLVolt conversion says of it.
struct Reference {
    std::string path;
    std::string console;  // the conversion's standard output
    int64_t first = 0;    // the ramp's first value: its position in the stream
    uint64_t frames = 0;  // whole frames
    std::string start;    // the start, as every export holds it
    uint64_t lastWrite = 0;
};

class ExportCommandTest : public ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        UseDriver(BuildPath(QV918E_DRIVER));
    }

    // Makes the recording `name` and converts it into name + ".volt".
    Reference MakeRecording(const std::string& name, const RecordingCase& c) const {
        Reference made;
        made.path = Generate(name, c.options);
        const std::string volt = name + ".volt";
        const ProcessResult result = Run({name, volt});
        EXPECT_EQ(result.exitCode, 0) << c.title << result.errors;
        made.console = result.output;
        const std::string bytes = ReadFileBytes(dir.File(volt));
        if (bytes.size() >= kOutputHeaderSize + sizeof(int32_t)) {
            int32_t first = 0;
            memcpy(&first, bytes.data() + kOutputHeaderSize, sizeof first);
            made.first = first;
        }
        const uint64_t values = (bytes.size() - kOutputHeaderSize) / sizeof(int32_t);
        made.frames = values / static_cast<uint64_t>(c.channels);
        made.start = Fact(dir.File(volt), "start");
        made.lastWrite = GetFileTimes(dir.File(volt)).lastWrite;
        return made;
    }
};

#endif  // ZRL2VOLT_TESTS_EXPORT_COMMAND_FIXTURE_H_
