#include <cstring>

#include "console.h"
#include "conversion.h"
#include "output_file.h"

namespace {

// The header puts the samples 29 values past a 32 KiB boundary of the file;
// every write but the last ends on one, where the system takes it fastest.
constexpr uint32_t kValuesPerBoundary = kBlockValues;
constexpr uint32_t kHeaderValues = kOutputHeaderSize / sizeof(int32_t);
static_assert(kOutputHeaderSize % sizeof(int32_t) == 0, "the header is whole values");

void PrintSaveError() {
    Print("\n ERROR - Save File! \n");
}

// The values read and not yet written, at the front of a buffer that takes
// one more block after them: fewer than kBlockValues stay between writes.
struct PendingValues {
    int32_t buffer[2 * kBlockValues];
    uint32_t held = 0;
    uint64_t written = 0;  // values in the file so far
    uint32_t toSkip = 0;   // values still to leave out before the first whole frame
};

// Holds what `block`, just read after what is held, gives the output.
void HoldDelivered(PendingValues& pending, const DeliveredBlock& block) {
    int32_t* read = pending.buffer + pending.held;
    const uint32_t kept = block.values - block.skipped;
    memmove(read, read + block.skipped, kept * sizeof(int32_t));
    pending.held += kept;
}

// Writes the first `values` held and moves the rest to the front.
bool WriteHeld(OutputHandle output, PendingValues& pending, uint32_t values) {
    if (values == 0) {
        return true;
    }
    if (WriteBlock(output, pending.buffer, values * sizeof(int32_t)) < 1) {
        return false;
    }
    pending.written += values;
    pending.held -= values;
    memmove(pending.buffer, pending.buffer + values, pending.held * sizeof(int32_t));
    return true;
}

// What is held up to the last boundary it reaches.
uint32_t UpToBoundary(const PendingValues& pending) {
    const uint64_t end = kHeaderValues + pending.written + pending.held;
    const uint64_t boundary = end - end % kValuesPerBoundary;
    const uint64_t start = kHeaderValues + pending.written;
    return boundary > start ? static_cast<uint32_t>(boundary - start) : 0;
}

// Moves blocks until the driver delivers a short or empty one.
CopyResult CopyBlocks(IZRL* device, OutputHandle output, PendingValues& pending) {
    for (uint32_t block = 0;; ++block) {
        const DeliveredBlock read =
            ReadDeliveredBlock(device, pending.buffer + pending.held, &pending.toSkip);
        if (read.status == DeliveredBlock::kEnd) {
            return WriteHeld(output, pending, pending.held) ? kCopyDone : kCopySaveFailed;
        }
        if (read.status == DeliveredBlock::kFailed) {
            // Nothing of a block the driver got wrong is written; what came before is.
            WriteHeld(output, pending, pending.held);
            return kCopyReadFailed;
        }
        Print("\r Save = %u Ks.      ", static_cast<unsigned>(SavedKiloSamples(block)));
        if (output == kNoFile) {
            return kCopySaveFailed;
        }
        HoldDelivered(pending, read);
        if (!WriteHeld(output, pending, read.last ? pending.held : UpToBoundary(pending))) {
            return kCopySaveFailed;
        }
        if (read.last) {
            return kCopyDone;
        }
    }
}

// The copy into an output that was opened, or could not be: the first
// block with data shows the failure to create it.
CopyResult CopyInto(IZRL* device, OutputHandle output, const RecordingInfo& info,
                    uint32_t skipValues) {
    PendingValues pending;
    pending.toSkip = skipValues;
    CopyResult result = CopyBlocks(device, output, pending);
    if (result == kCopySaveFailed || (result == kCopyDone && output == kNoFile)) {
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
                       const RecordingInfo& info, const DataStart& start) {
    device->Seek(start.sector, kSeekSamples);
    bool refused = false;
    const OutputHandle output =
        CreateOutputFile(outputPath, info.channelCount, info.frequency, kConversionFormatFlag,
                         {sources.recording, sources.driverLibrary}, &refused);
    CopyResult result = kCopySaveFailed;
    if (refused) {
        PrintSaveError();  // before any block is read
    } else {
        result = CopyInto(device, output, info, start.skipValues);
    }
    device->Close();
    return result;
}
