#include "copy_samples.h"

#include <cstring>
#include <string>

#include "console.h"
#include "output_file.h"

namespace {

// The header puts the samples 29 values past a 32 KiB boundary of the file;
// every write but the last ends on one, where the system takes it fastest.
constexpr uint32_t kValuesPerBoundary = kBlockValues;
constexpr uint32_t kHeaderValues = kOutputHeaderSize / sizeof(int32_t);
static_assert(kOutputHeaderSize % sizeof(int32_t) == 0, "the header is whole values");

// The fixed line, and on standard error why.
void PrintSaveError(const char* outputPath, const std::string& reason) {
    Print("\n ERROR - Save File! \n");
    PrintFailure(outputPath, reason);
}

// The values read and not yet written, at the front of a buffer that takes
// one more block after them: fewer than kBlockValues stay between writes.
struct PendingValues {
    int32_t buffer[2 * kBlockValues];
    uint32_t held = 0;
    uint64_t written = 0;  // values in the file so far
};

// Holds what `block`, just read after what is held, gives the output.
void HoldDelivered(PendingValues& pending, const DeliveredBlock& block) {
    int32_t* read = pending.buffer + pending.held;
    memmove(read, block.values, block.count * sizeof(int32_t));
    pending.held += block.count;
}

// Writes the first `values` held and moves the rest to the front.
bool WriteHeld(OutputHandle output, PendingValues& pending, uint32_t values, std::string* reason) {
    if (values == 0) {
        return true;
    }
    if (WriteBlock(output, pending.buffer, values * sizeof(int32_t), reason) < 1) {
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

// Moves blocks until the driver delivers a short or empty one; `*reason`
// says why a write failed.
CopyResult CopyBlocks(RecordingReader& reader, OutputHandle output, PendingValues& pending,
                      std::string* reason) {
    for (uint32_t block = 0;; ++block) {
        const DeliveredBlock read = reader.ReadBlock(pending.buffer + pending.held);
        if (read.status == DeliveredBlock::kEnd) {
            return WriteHeld(output, pending, pending.held, reason) ? kCopyDone : kCopySaveFailed;
        }
        if (read.status == DeliveredBlock::kFailed) {
            // Nothing of a block the driver got wrong is written; what came before is.
            WriteHeld(output, pending, pending.held, reason);
            return kCopyReadFailed;
        }
        Print("\r Save = %u Ks.      ", static_cast<unsigned>(SavedKiloSamples(block)));
        HoldDelivered(pending, read);
        if (!WriteHeld(output, pending, read.last ? pending.held : UpToBoundary(pending), reason)) {
            return kCopySaveFailed;
        }
        if (read.last) {
            return kCopyDone;
        }
    }
}

// The copy into the output that was opened.
CopyResult CopyInto(RecordingReader& reader, OutputHandle output, const char* outputPath,
                    const FILETIME& startTime) {
    PendingValues pending;
    std::string reason;
    CopyResult result = CopyBlocks(reader, output, pending, &reason);
    if (result == kCopySaveFailed) {
        PrintSaveError(outputPath, reason);
    }
    // Data that the system could not write out may show only at the close,
    // and a time the file system could not keep only once it was set.
    if (CloseOutputFile(&output, &startTime, &reason) < 0 && result == kCopyDone) {
        PrintSaveError(outputPath, reason);
        result = kCopySaveFailed;
    }
    return result;
}

// An output that could not be created, for `reason`: the first block read
// shows the failure as a copy's first write would, and no more is read.
CopyResult ShowUncreatedOutput(RecordingReader& reader, const char* outputPath,
                               const std::string& reason) {
    static int32_t buffer[kBlockValues];
    const DeliveredBlock read = reader.ReadBlock(buffer);
    if (read.status == DeliveredBlock::kFailed) {
        return kCopyReadFailed;
    }
    if (read.status == DeliveredBlock::kValues) {
        Print("\r Save = %u Ks.      ", static_cast<unsigned>(SavedKiloSamples(0)));
    }
    PrintSaveError(outputPath, reason);
    return kCopySaveFailed;
}

}  // namespace

CopyResult CopySamples(RecordingReader& reader, const DataStart& start, const RunSources& sources,
                       const char* outputPath) {
    const RecordingInfo& info = reader.Info();
    reader.SeekData(start);
    OutputFailure failure;
    const OutputHandle output =
        CreateOutputFile(outputPath, info.channelCount, info.frequency, kConversionFormatFlag,
                         {{sources.recording, "the recording itself"},
                          {sources.driverLibrary, "the QV918E driver library"}},
                         &failure);
    CopyResult result = kCopySaveFailed;
    if (failure.refused) {
        PrintSaveError(outputPath, failure.reason);  // before any block is read
    } else if (output == kNoFile) {
        result = ShowUncreatedOutput(reader, outputPath, failure.reason);
    } else {
        result = CopyInto(reader, output, outputPath, start.startTime);
    }
    reader.Close();
    return result;
}
