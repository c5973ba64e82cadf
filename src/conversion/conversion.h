// The conversion run: from the command line to the output file.
#ifndef ZRL2VOLT_CONVERSION_CONVERSION_H_
#define ZRL2VOLT_CONVERSION_CONVERSION_H_

#include <cstdint>

#include "device_interface.h"
#include "driver_loader.h"
#include "program_arguments.h"
#include "read_only_file.h"
#include "recording_info.h"

constexpr char kDefaultOutputPath[] = "Dat.ZRL";

// Why a file could not be used, as the info mode and a failed run say it.
constexpr char kNotARecording[] = "not a recording the driver accepts";
constexpr char kRecordingUnreadable[] = "the recording could not be read";
constexpr char kInexactName[] = "a name this system's code page cannot hold";
constexpr char kFileUnreadable[] = "the file cannot be read";
constexpr char kDriverNotFound[] = "the QV918E driver was not found";

// Why a file that the info and verify modes look at could not be opened;
// "" for one that was.
inline const char* FileStatusText(ReadOnlyFile::Status status) {
    switch (status) {
        case ReadOnlyFile::kMissing:
            return "no such file";
        case ReadOnlyFile::kUnreadable:
            return kFileUnreadable;
        case ReadOnlyFile::kNotRegular:
            return "not a regular file";
        case ReadOnlyFile::kOpen:
            break;
    }
    return "";
}
constexpr int kBlockValues = 8192;
// The sample format flag of every output a conversion writes.
constexpr uint8_t kConversionFormatFlag = 0;

// The console entry; returns the process's exit status: 0 after the usage
// line, the help, the version or a complete conversion or report, 1 after a
// failed one, 2 after a command line that makes no sense.
int RunCommandLine(const std::vector<ProgramArgument>& args);

// 1 after a complete copy, 0 after a failure, each reported on the console.
int ConvertRecording(const char* inputPath, const char* outputPath);

// The QV918E device that the registry names, or null; the loader keeps
// what it tried. Never released: the device lives in the library, which
// stays loaded until the process ends.
IZRL* CreateQv918eDevice(DriverLoader& loader);

// Says on standard error why `loader` gave no device: a line for each place
// it looked at and one for the library.
void PrintDriverFailures(const DriverLoader& loader);

// Queries every property into `info`, over its presets.
void ReadRecordingInfo(IZRL* device, RecordingInfo* info);
void PrintRecordingSummary(const char* inputPath, const RecordingInfo& info);

// Where the values a conversion writes begin.
struct DataStart {
    uint32_t sector = 0;      // the sector the copy reads from
    uint32_t skipValues = 0;  // values delivered before the first whole frame: not written
    bool readFailed = false;  // a record could not be read, which ended the scan
};

// Positions the device for the sector scan and, for a ring recording, finds
// the sector with the oldest data and its first whole frame, and moves the
// start time to that frame.
DataStart FindFirstSector(IZRL* device, RecordingInfo& info);

// The same without a line on the console.
DataStart LocateFirstSector(IZRL* device, RecordingInfo& info);

// The stream position that `counter` units of the counter scale stand for.
int64_t CounterPosition(const RecordingInfo& info, int64_t counter);

// The values from stream position `position` on up to the start of the
// next frame of `channelCount` values; 0 where it begins one, or where
// there are no channels.
uint32_t ValuesBeforeWholeFrame(int64_t position, int32_t channelCount);

// The start time moved by `values` values over all channels; the time as
// it was where the shift means nothing.
FILETIME ShiftStartTime(const RecordingInfo& info, int64_t values);

// A block of values as the driver delivered it for the output.
struct DeliveredBlock {
    // kEnd: nothing delivered; kFailed: a count the driver cannot have.
    enum Status { kEnd, kValues, kFailed };
    Status status = kEnd;
    uint32_t values = 0;   // delivered, the skipped ones among them
    uint32_t skipped = 0;  // at the block's front: before the first whole frame, not written
    bool last = false;     // a short block: none follows
};

// Reads the next block into `buffer`, which has room for kBlockValues, and
// takes the values it skips off `*toSkip`.
DeliveredBlock ReadDeliveredBlock(IZRL* device, int32_t* buffer, uint32_t* toSkip);

enum CopyResult { kCopyDone = 1, kCopySaveFailed = 0, kCopyReadFailed = -1 };

// The files a run reads from, which its output must never replace.
struct RunSources {
    const char* recording = nullptr;
    const char* driverLibrary = nullptr;  // null when unknown
};

// Writes the output file from `start` on, stamps it with the start time, and
// closes it and the recording. One buffer of two blocks serves the whole
// copy: each block read costs at most one write, and every write but the
// last ends on a 32 KiB boundary of the file.
CopyResult CopySamples(IZRL* device, const RunSources& sources, const char* outputPath,
                       const RecordingInfo& info, const DataStart& start);

// The progress figure of block `block`: kilo-samples written before it, in
// 32-bit arithmetic as the console has always shown it.
inline uint32_t SavedKiloSamples(uint32_t block) {
    return block * static_cast<uint32_t>(kBlockValues) / 1024U;
}

#endif  // ZRL2VOLT_CONVERSION_CONVERSION_H_
