#include "console.h"
#include "conversion.h"
#include "output_file.h"

namespace {

void PrintSaveError() {
    Print("\n ERROR - Save File! \n");
}

// Moves blocks until the driver delivers a short or empty one.
CopyResult CopyBlocks(IZRL* device, OutputHandle output) {
    int32_t buffer[kBlockValues];  // one block of 32 KiB, reused for every block
    for (uint32_t block = 0;; ++block) {
        const int values = device->ReadSamples(kAllChannels, buffer, kBlockValues);
        if (values == 0) {
            return kCopyDone;
        }
        if (values < 0 || values > kBlockValues) {
            return kCopyReadFailed;  // nothing of a block the driver got wrong is written
        }
        Print("\r Save = %u Ks.      ", static_cast<unsigned>(SavedKiloSamples(block)));
        const auto bytes = static_cast<uint32_t>(values) * sizeof buffer[0];
        if (WriteBlock(output, buffer, static_cast<uint32_t>(bytes)) < 1) {
            PrintSaveError();
            return kCopySaveFailed;
        }
        if (values < kBlockValues) {
            return kCopyDone;
        }
    }
}

// The copy into an output that was opened, or could not be: the first
// block with data shows the failure to create it.
CopyResult CopyInto(IZRL* device, OutputHandle output, const RecordingInfo& info) {
    CopyResult result = CopyBlocks(device, output);
    if (result == kCopyDone && output == kNoFile) {
        // An empty recording never reaches a write, yet no file was made.
        PrintSaveError();
        result = kCopySaveFailed;
    }
    // Data that the system could not write out may show only at the close.
    if (CloseOutputFile(&output, &info.startFileTime) < 0 && result == kCopyDone) {
        PrintSaveError();
        result = kCopySaveFailed;
    }
    return result;
}

}  // namespace

CopyResult CopySamples(IZRL* device, const RunSources& sources, const char* outputPath,
                       const RecordingInfo& info, uint32_t firstSector) {
    device->Seek(firstSector, kSeekSamples);
    bool refused = false;
    const OutputHandle output =
        CreateOutputFile(outputPath, info.channelCount, info.frequency, 0,
                         {sources.recording, sources.driverLibrary}, &refused);
    CopyResult result = kCopySaveFailed;
    if (refused) {
        PrintSaveError();  // before any block is read
    } else {
        result = CopyInto(device, output, info);
    }
    device->Close();
    return result;
}
