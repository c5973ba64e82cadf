#include "copy_samples.h"

#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "file_time.h"
#include "output_file.h"
#include "process_guard.h"
#include "sample_writer.h"

namespace {

// The fixed line, and on standard error why.
void PrintSaveError(const char* outputPath, const std::string& reason) {
    Print("\n ERROR - Save File! \n");
    PrintFailure(outputPath, reason);
}

// How the copy writes: in the format asked for, and which it keeps of a
// failed one.
struct CopyTarget {
    WholeFile output;
    std::unique_ptr<SampleWriter> writer;
    bool keepsPart = false;  // a ZRLVolt file keeps what it held as OUTPUT.part
};

// Moves blocks until the driver delivers a short or empty one, or an
// interrupt comes; `*status` says why a write failed.
CopyResult CopyBlocks(RecordingReader& reader, CopyTarget& target, OutputStatus* status) {
    SampleWriter& writer = *target.writer;
    for (uint32_t block = 0;; ++block) {
        if (Interrupted()) {
            return kCopyInterrupted;
        }
        const DeliveredBlock read = reader.ReadBlock(writer.BlockSpace());
        if (read.status == DeliveredBlock::kEnd) {
            *status = writer.Finish(target.output);
            return status->ok() ? kCopyDone : kCopySaveFailed;
        }
        if (read.status == DeliveredBlock::kFailed) {
            // Nothing of a block the driver got wrong is written; what came before is.
            *status = writer.Finish(target.output);
            return status->ok() ? kCopyReadFailed : kCopySaveFailed;
        }
        Print("\r Save = %u Ks.      ", static_cast<unsigned>(SavedKiloSamples(block)));
        *status = writer.Take(target.output, read.values, read.count);
        if (status->ok() && read.last) {
            *status = writer.Finish(target.output);
            return status->ok() ? kCopyDone : kCopySaveFailed;
        }
        if (!status->ok()) {
            return kCopySaveFailed;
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
void KeepRead(CopyTarget& target, const FILETIME& startTime, const RunSources& sources,
              const char* outputPath) {
    std::string said = kRecordingUnreadable;
    WholeFile& output = target.output;
    const uint64_t written = target.writer->WrittenValues();
    if (target.keepsPart && written > 0 && !output.newPath.empty()) {
        KeepPart(output, startTime, sources, outputPath, std::to_string(written) + " values before",
                 &said);
    }
    DiscardWholeFile(&output);
    PrintFailure(sources.recording, said);
}

// Data that the system could not write out may show only at the close,
// and a time the file system could not keep only once it was set: the
// data is whole then, and a ZRLVolt file keeps it beside the name.
CopyResult PutInPlace(CopyTarget& target, const FILETIME& startTime, const RunSources& sources,
                      const char* outputPath) {
    WholeFile& output = target.output;
    const OutputStatus status = CloseOutputFile(&output, startTime);
    if (status.ok()) {
        return kCopyDone;
    }
    std::string said = status.reason;
    if (target.keepsPart && status.reason == kTimeNotKept) {
        KeepPart(output, startTime, sources, outputPath,
                 std::to_string(target.writer->WrittenValues()) + " values", &said);
    }
    DiscardWholeFile(&output);
    PrintSaveError(outputPath, said);
    return kCopySaveFailed;
}

// The copy into the output that was begun.
CopyResult CopyInto(RecordingReader& reader, CopyTarget& target, const FILETIME& startTime,
                    const RunSources& sources, const char* outputPath) {
    OutputStatus status;
    const CopyResult result = CopyBlocks(reader, target, &status);
    switch (result) {
        case kCopyDone:
            return PutInPlace(target, startTime, sources, outputPath);
        case kCopyReadFailed:
            KeepRead(target, startTime, sources, outputPath);
            break;
        case kCopySaveFailed:
            DiscardWholeFile(&target.output);
            PrintSaveError(outputPath, status.reason);
            break;
        case kCopyInterrupted:
            DiscardWholeFile(&target.output);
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

// The recording's file name, without its folder.
std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

WriterFacts FactsFor(const RecordingInfo& info, const DataStart& start, const RunSources& sources) {
    WriterFacts facts;
    facts.facts.channels = info.channelCount;
    facts.facts.frequency = info.frequency;
    facts.facts.startFileTime = FileTimeToU64(start.startTime);
    const auto values = static_cast<uint64_t>(info.sampleCount > 0 ? info.sampleCount : 0);
    const uint64_t kept = values > start.skipValues ? values - start.skipValues : 0;
    facts.expectedFrames =
        info.channelCount > 0 ? kept / static_cast<uint64_t>(info.channelCount) : 0;
    facts.blockValues = kBlockValues;
    facts.source = FileName(sources.recording != nullptr ? sources.recording : "");
    return facts;
}

CopyResult CopyToOutput(RecordingReader& reader, const DataStart& start, const RunSources& sources,
                        const char* outputPath, OutputFormat format, uint64_t* writtenValues) {
    const RecordingInfo& info = reader.Info();
    const WriterFacts facts = FactsFor(info, start, sources);
    const std::string refusal = FormatRefusal(format, facts.facts);
    if (!refusal.empty()) {
        PrintSaveError(outputPath, refusal);  // before the output is touched
        return kCopySaveFailed;
    }
    CopyTarget target;
    target.writer = MakeSampleWriter(format, facts);
    target.keepsPart = format == OutputFormat::kZrlvolt;
    OutputStatus status = CheckOutputByRule(outputPath, info.channelCount,
                                            FormatRule(format, KeptFiles(sources)), &target.output);
    const DeferredInterrupts deferred;  // after a pipe's open, which waits for its reader
    if (status.ok()) {
        status = BeginOutputWith(&target.output, *target.writer);
    }
    if (status.kind == OutputStatus::kRefused) {
        PrintSaveError(outputPath, status.reason);  // before any block is read
        return kCopySaveFailed;
    }
    if (!status.ok()) {
        return ShowUncreatedOutput(reader, sources, outputPath, status.reason);
    }
    const CopyResult result = CopyInto(reader, target, start.startTime, sources, outputPath);
    *writtenValues = target.writer->WrittenValues();
    return result;
}

}  // namespace

CopyResult CopySamples(RecordingReader& reader, const DataStart& start, const RunSources& sources,
                       const char* outputPath, OutputFormat format, uint64_t* writtenValues) {
    reader.SeekData(start);
    uint64_t written = 0;
    const CopyResult result = CopyToOutput(reader, start, sources, outputPath, format, &written);
    if (writtenValues != nullptr) {
        *writtenValues = written;
    }
    reader.Close();
    return result;
}
