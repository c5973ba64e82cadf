// The conversion run: from the command line to the output file.
#ifndef ZRL2VOLT_CONVERSION_CONVERSION_H_
#define ZRL2VOLT_CONVERSION_CONVERSION_H_

#include <cstdint>

#include "device_interface.h"
#include "program_arguments.h"
#include "recording_info.h"

constexpr char kDefaultOutputPath[] = "Dat.ZRL";
constexpr int kBlockValues = 8192;

// The console entry; returns the process's exit status: 0 after the usage
// line, the help, the version or a complete conversion or report, 1 after a
// failed one, 2 after a command line that makes no sense.
int RunCommandLine(const std::vector<ProgramArgument>& args);

// 1 after a complete copy, 0 after a failure, each reported on the console.
int ConvertRecording(const char* inputPath, const char* outputPath);

// Queries every property into `info`, over its presets.
void ReadRecordingInfo(IZRL* device, RecordingInfo* info);
void PrintRecordingSummary(const char* inputPath, const RecordingInfo& info);

// Positions the device for the sector scan and, for a ring recording, finds
// the sector with the oldest data and moves the start time to it.
uint32_t FindFirstSector(IZRL* device, RecordingInfo& info);

// The same without a line on the console; `*readFailed` tells whether a
// record could not be read, which the scan takes as its end.
uint32_t LocateFirstSector(IZRL* device, RecordingInfo& info, bool* readFailed);

// The start time moved by `smallestCounter` units of the counter scale; the
// time as it was where the shift means nothing.
FILETIME ShiftStartTime(const RecordingInfo& info, int64_t smallestCounter);

enum CopyResult { kCopyDone = 1, kCopySaveFailed = 0, kCopyReadFailed = -1 };

// The files a run reads from, which its output must never replace.
struct RunSources {
    const char* recording = nullptr;
    const char* driverLibrary = nullptr;  // null when unknown
};

// Writes the output file from `firstSector` on, stamps it with the start
// time, and closes it and the recording.
CopyResult CopySamples(IZRL* device, const RunSources& sources, const char* outputPath,
                       const RecordingInfo& info, uint32_t firstSector);

// The progress figure of block `block`: kilo-samples written before it, in
// 32-bit arithmetic as the console has always shown it.
inline uint32_t SavedKiloSamples(uint32_t block) {
    return block * static_cast<uint32_t>(kBlockValues) / 1024U;
}

#endif  // ZRL2VOLT_CONVERSION_CONVERSION_H_
