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
    // Never released: the device object lives in the library, which stays
    // loaded until the process ends.
    DriverLoader loader;
    auto* device = static_cast<IZRL*>(loader.CreateDevice("QV918E", "IZRL", 0));
    if (device == nullptr) {
        Print("\n ERROR - QV918E driver not found! \n");
        return 0;
    }
    if (device->Open(inputPath) <= 0) {
        PrintInvalidRecording(inputPath);
        return 0;
    }
    RecordingInfo info;
    ReadRecordingInfo(device, &info);
    PrintRecordingSummary(inputPath, info);
    const uint32_t firstSector = FindFirstSector(device, info);
    RunSources sources;
    sources.recording = inputPath;
    const std::string library = LibraryFilePath(loader.module);
    sources.driverLibrary = library.empty() ? nullptr : library.c_str();
    const CopyResult copied = CopySamples(device, sources, outputPath, info, firstSector);
    if (copied == kCopyReadFailed) {
        PrintInvalidRecording(inputPath);
    }
    return copied == kCopyDone ? 1 : 0;
}
