#include "copy_samples.h"

#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "output_file.h"
#include "process_guard.h"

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
bool WriteHeld(WholeFile& output, PendingValues& pending, uint32_t values, OutputStatus* status) {
    if (values == 0) {
        return true;
    }
    *status = WriteWholeFile(output, pending.buffer, values * sizeof(int32_t));
    if (!status->ok()) {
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

// Moves blocks until the driver delivers a short or empty one, or an
// interrupt comes; `*status` says why a write failed.
CopyResult CopyBlocks(RecordingReader& reader, WholeFile& output, PendingValues& pending,
                      OutputStatus* status) {
    for (uint32_t block = 0;; ++block) {
        if (Interrupted()) {
            return kCopyInterrupted;
        }
        const DeliveredBlock read = reader.ReadBlock(pending.buffer + pending.held);
        if (read.status == DeliveredBlock::kEnd) {
            return WriteHeld(output, pending, pending.held, status) ? kCopyDone : kCopySaveFailed;
        }
        if (read.status == DeliveredBlock::kFailed) {
            // Nothing of a block the driver got wrong is written; what came before is.
            return WriteHeld(output, pending, pending.held, status) ? kCopyReadFailed
                                                                    : kCopySaveFailed;
        }
        Print("\r Save = %u Ks.      ", static_cast<unsigned>(SavedKiloSamples(block)));
        HoldDelivered(pending, read);
        if (!WriteHeld(output, pending, read.last ? pending.held : UpToBoundary(pending), status)) {
            return kCopySaveFailed;
        }
        if (read.last) {
            return kCopyDone;
        }
    }
}

// The files a run reads from, as the output's rule keeps them.
std::vector<KeptFile> KeptFiles(const RunSources& sources) {
    return {{sources.recording, "the recording itself"},
            {sources.driverLibrary, "the QV918E driver library"}};
}

// After a failure that left `values` worth keeping in the new file: they go
// under the output's name with kPartSuffix, and `said` tells where.
void KeepPart(WholeFile& output, const FILETIME& startTime, const RunSources& sources,
              const char* outputPath, const std::string& values, std::string* said) {
    const OutputStatus kept = KeepOutputPart(&output, startTime, KeptFiles(sources));
    if (kept.ok()) {
        *said += "; the " + values + " are in " + outputPath + kPartSuffix;
    } else {
        PrintFailure(std::string(outputPath) + kPartSuffix, kept.reason);
    }
}

// The recording failed after the values written: they are kept, if any.
void KeepRead(WholeFile& output, const PendingValues& pending, const FILETIME& startTime,
              const RunSources& sources, const char* outputPath) {
    std::string said = kRecordingUnreadable;
    if (pending.written > 0 && !output.newPath.empty()) {
        KeepPart(output, startTime, sources, outputPath,
                 std::to_string(pending.written) + " values before", &said);
    }
    DiscardWholeFile(&output);
    PrintFailure(sources.recording, said);
}

// Data that the system could not write out may show only at the close,
// and a time the file system could not keep only once it was set: the
// data is whole then, and kept beside the name.
CopyResult PutInPlace(WholeFile& output, const PendingValues& pending, const FILETIME& startTime,
                      const RunSources& sources, const char* outputPath) {
    const OutputStatus status = CloseOutputFile(&output, startTime);
    if (status.ok()) {
        return kCopyDone;
    }
    std::string said = status.reason;
    if (status.reason == kTimeNotKept) {
        KeepPart(output, startTime, sources, outputPath,
                 std::to_string(pending.written) + " values", &said);
    }
    DiscardWholeFile(&output);
    PrintSaveError(outputPath, said);
    return kCopySaveFailed;
}

// The copy into the output that was begun.
CopyResult CopyInto(RecordingReader& reader, WholeFile& output, const FILETIME& startTime,
                    const RunSources& sources, const char* outputPath) {
    PendingValues pending;
    OutputStatus status;
    const CopyResult result = CopyBlocks(reader, output, pending, &status);
    switch (result) {
        case kCopyDone:
            return PutInPlace(output, pending, startTime, sources, outputPath);
        case kCopyReadFailed:
            KeepRead(output, pending, startTime, sources, outputPath);
            break;
        case kCopySaveFailed:
            DiscardWholeFile(&output);
            PrintSaveError(outputPath, status.reason);
            break;
        case kCopyInterrupted:
            DiscardWholeFile(&output);
            PrintFailure(outputPath, "interrupted");
            break;
    }
    return result;
}

// An output that could not be created, for `reason`: the first block read
// shows the failure as a copy's first write would, and no more is read.
CopyResult ShowUncreatedOutput(RecordingReader& reader, const RunSources& sources,
                               const char* outputPath, const std::string& reason) {
    static int32_t buffer[kBlockValues];
    const DeliveredBlock read = reader.ReadBlock(buffer);
    if (read.status == DeliveredBlock::kFailed) {
        PrintFailure(sources.recording, kRecordingUnreadable);
        return kCopyReadFailed;
    }
    if (read.status == DeliveredBlock::kValues) {
        Print("\r Save = %u Ks.      ", static_cast<unsigned>(SavedKiloSamples(0)));
    }
    PrintSaveError(outputPath, reason);
    return kCopySaveFailed;
}

// While a new file exists, an interrupt ends the copy at its next block
// instead of the process, so that the file is removed first.
struct DeferredInterrupts {
    DeferredInterrupts() { DeferInterrupts(); }
    ~DeferredInterrupts() { AllowInterrupts(); }
    DeferredInterrupts(const DeferredInterrupts&) = delete;
    DeferredInterrupts& operator=(const DeferredInterrupts&) = delete;
};

CopyResult CopyToOutput(RecordingReader& reader, const DataStart& start, const RunSources& sources,
                        const char* outputPath) {
    const RecordingInfo& info = reader.Info();
    WholeFile output;
    OutputStatus status =
        CheckOutputFile(outputPath, info.channelCount, KeptFiles(sources), &output);
    const DeferredInterrupts deferred;  // after a pipe's open, which waits for its reader
    if (status.ok()) {
        status = BeginOutputFile(&output, info.channelCount, info.frequency, kConversionFormatFlag);
    }
    if (status.kind == OutputStatus::kRefused) {
        PrintSaveError(outputPath, status.reason);  // before any block is read
        return kCopySaveFailed;
    }
    if (!status.ok()) {
        return ShowUncreatedOutput(reader, sources, outputPath, status.reason);
    }
    return CopyInto(reader, output, start.startTime, sources, outputPath);
}

}  // namespace

CopyResult CopySamples(RecordingReader& reader, const DataStart& start, const RunSources& sources,
                       const char* outputPath) {
    reader.SeekData(start);
    const CopyResult result = CopyToOutput(reader, start, sources, outputPath);
    reader.Close();
    return result;
}
