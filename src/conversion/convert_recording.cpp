/*
 * Runs one conversion in a fixed order: load the driver, open the recording, read its properties,
 * find where its data begins, copy. A step that fails says why and ends the run with 0.
 */
#include <string>

#include "console.h"
#include "conversion.h"
#include "driver_loader.h"

namespace {

void PrintInvalidRecording(const char* inputPath) {
    Print("\n ERROR - Invalid ZRL File! {%s}! \n", inputPath);
}

}  // namespace

int ConvertRecording(const char* inputPath, const char* outputPath) {
    DriverLoader loader;
    IZRL* device = CreateQv918eDevice(loader);
    if (device == nullptr) {
        Print("\n ERROR - QV918E driver not found! \n");
        PrintDriverFailures(loader);
        return 0;
    }
    if (device->Open(inputPath) <= 0) {
        PrintInvalidRecording(inputPath);
        PrintFailure(inputPath, kNotARecording);
        return 0;
    }
    RecordingInfo info;
    ReadRecordingInfo(device, &info);
    PrintRecordingSummary(inputPath, info);
    // Must come before the copy: it may move info.startFileTime, which CopySamples stamps on the
    // output.
    const DataStart start = FindFirstSector(device, info);
    RunSources sources;
    sources.recording = inputPath;
    // Held in a local because sources.driverLibrary points into it during the copy.
    const std::string library = LibraryFilePath(loader.module);
    sources.driverLibrary = library.empty() ? nullptr : library.c_str();
    const CopyResult copied = CopySamples(device, sources, outputPath, info, start);
    // CopySamples reports failed saves itself, so only a failed read is reported here.
    if (copied == kCopyReadFailed) {
        PrintInvalidRecording(inputPath);
        PrintFailure(inputPath, kRecordingUnreadable);
    }
    return copied == kCopyDone ? 1 : 0;
}
