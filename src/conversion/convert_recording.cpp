#include "convert_recording.h"

#include <string>

#include "console.h"
#include "copy_samples.h"
#include "file_time.h"
#include "recording_reader.h"
#include "recording_summary.h"

namespace {

void PrintInvalidRecording(const char* inputPath) {
    Print("\n ERROR - Invalid ZRL File! {%s}! \n", inputPath);
}

}  // namespace

int ConvertRecording(const char* inputPath, const char* outputPath, OutputFormat format,
                     SavedFacts* saved) {
    RecordingReader reader;
    std::string reason;
    if (reader.FindDriver() && CheckRecordingAccess(inputPath, &reason) != ReadOnlyFile::kOpen) {
        PrintInvalidRecording(inputPath);
        PrintFailure(inputPath, reason);
        return 0;
    }
    switch (reader.Open(inputPath)) {
        case RecordingReader::kNoDriver:
            Print("\n ERROR - QV918E driver not found! \n");
            PrintDriverFailures(reader.DriverFailures());
            return 0;
        case RecordingReader::kRefused:
            PrintInvalidRecording(inputPath);
            PrintFailure(inputPath, kNotARecording);
            return 0;
        case RecordingReader::kOpened:
            break;
    }
    PrintRecordingSummary(inputPath, reader.Info());
    const DataStart start = reader.FindDataStart(ScanLines::kShown);
    if (start.outOfRange && !start.readFailed) {  // a failed read says so as the copy meets it
        PrintInvalidRecording(inputPath);
        PrintFailure(inputPath, kStartOutOfRange);
        return 0;
    }
    const std::string library = reader.LibraryPath();
    RunSources sources;
    sources.recording = inputPath;
    sources.driverLibrary = library.empty() ? nullptr : library.c_str();
    uint64_t written = 0;
    const CopyResult copied = CopySamples(reader, start, sources, outputPath, format, &written);
    if (copied == kCopyReadFailed) {
        PrintInvalidRecording(inputPath);
    }
    if (copied == kCopyDone && saved != nullptr) {
        const RecordingInfo& info = reader.Info();
        saved->frames =
            info.channelCount > 0 ? written / static_cast<uint64_t>(info.channelCount) : 0;
        saved->start = FileTimeToU64(start.startTime);
        saved->frequency = info.frequency;
    }
    return copied == kCopyDone ? 1 : 0;
}
