#include "verify_output.h"

#include <cstring>
#include <string>

#include "console.h"
#include "export_verify.h"
#include "file_probe.h"
#include "file_reasons.h"
#include "file_time.h"
#include "output_header.h"
#include "quoted_name.h"
#include "read_only_file.h"
#include "recording_reader.h"
#include "report_format.h"
#include "system_error.h"

namespace {

constexpr uint32_t kValueBytes = sizeof(int32_t);

struct Verdict {
    bool match = false;
    std::string difference;  // the first one met, or why the files could not be compared
};

// No difference so far.
Verdict Same() {
    return {true, ""};
}

Verdict Differs(const std::string& difference) {
    return {false, difference};
}

// A file that could not be read says why on standard error as well.
Verdict Unreadable(const std::string& name, const std::string& difference,
                   const std::string& reason) {
    PrintFailure(name, reason);
    return {false, difference};
}

Verdict Unreadable(const std::string& name, const std::string& reason) {
    return Unreadable(name, reason, reason);
}

std::string NumberText(double value) {
    return PlainValue(NumberFact("", value));
}

std::string TimeText(uint64_t fileTime) {
    return PlainValue(TimeFact("", fileTime));
}

std::string InHeader(const std::string& field, const std::string& found,
                     const std::string& expected) {
    return "the header (" + field + " " + found + ", expected " + expected + ")";
}

// The header's named fields first, then any other byte of it.
std::string HeaderDifference(const OutputHeader& expected, const OutputHeader& found) {
    const SamplesFormatChunk& want = expected.samplesFormat;
    const SamplesFormatChunk& got = found.samplesFormat;
    if (got.channelCount != want.channelCount) {
        return InHeader("channels", std::to_string(got.channelCount),
                        std::to_string(want.channelCount));
    }
    if (memcmp(got.frequencyWords, want.frequencyWords, sizeof want.frequencyWords) != 0) {
        double wanted = 0;
        double stored = 0;
        memcpy(&wanted, want.frequencyWords, sizeof wanted);
        memcpy(&stored, got.frequencyWords, sizeof stored);
        return InHeader("frequency", NumberText(stored), NumberText(wanted));
    }
    if (got.flagCode != want.flagCode) {
        return InHeader("flag code", std::to_string(got.flagCode), std::to_string(want.flagCode));
    }
    const auto* wantBytes = reinterpret_cast<const uint8_t*>(&expected);
    const auto* gotBytes = reinterpret_cast<const uint8_t*>(&found);
    for (size_t i = 0; i < kOutputHeaderSize; ++i) {
        if (gotBytes[i] != wantBytes[i]) {
            return InHeader("byte " + std::to_string(i) + ":", std::to_string(gotBytes[i]),
                            std::to_string(wantBytes[i]));
        }
    }
    return "";
}

// The output's header against the one a conversion of `info` writes.
Verdict CompareHeader(ReadOnlyFile* output, const std::string& name, const RecordingInfo& info) {
    OutputHeader found;
    const int64_t got = ReadNext(output, &found, sizeof found);
    if (got < 0) {
        return Unreadable(name, kFileUnreadable, SystemErrorText(output->error));
    }
    if (!IsOutputFileStart(&found, static_cast<size_t>(got))) {
        return Unreadable(name, "not a ZRLVolt file");
    }
    if (got < static_cast<int64_t>(sizeof found)) {
        return Differs("the header (cut short: " + std::to_string(got) + " bytes of " +
                       std::to_string(kOutputHeaderSize) + ")");
    }
    OutputHeader expected;
    expected.samplesFormat.SetFormat(info.frequency, info.channelCount, kConversionFormatFlag);
    const std::string difference = HeaderDifference(expected, found);
    return difference.empty() ? Same() : Differs(difference);
}

std::string ValueDifference(uint64_t index, int32_t found, int32_t expected, int32_t channels) {
    std::string text = "value " + std::to_string(index);
    if (channels > 0) {
        const auto perFrame = static_cast<uint64_t>(channels);
        text += " (frame " + std::to_string(index / perFrame) + ", channel " +
                std::to_string(index % perFrame) + ")";
    }
    return text + ": " + std::to_string(found) + ", expected " + std::to_string(expected);
}

std::string Count(uint64_t values, uint64_t partialBytes) {
    return std::to_string(values) + " values" +
           (partialBytes != 0 ? " and " + std::to_string(partialBytes) + " bytes" : "");
}

// Where the two streams of values stand.
struct ValueComparison {
    uint64_t delivered = 0;  // values the recording gave the output so far
    uint64_t stored = 0;     // whole values of the output, equal to those
    uint32_t partialBytes = 0;
    bool outputEnded = false;
    std::string difference;
};

// The output's next values against the `count` the recording delivered.
bool CompareBlock(ReadOnlyFile* output, const int32_t* values, uint32_t count, int32_t channels,
                  ValueComparison* comparison) {
    static int32_t stored[kBlockValues];
    const int64_t got = ReadNext(output, stored, count * kValueBytes);
    if (got < 0) {
        return false;
    }
    const auto whole = static_cast<uint32_t>(got / kValueBytes);
    if (memcmp(stored, values, size_t{whole} * kValueBytes) != 0) {
        uint32_t i = 0;
        while (stored[i] == values[i]) {
            ++i;
        }
        comparison->difference =
            ValueDifference(comparison->delivered + i, stored[i], values[i], channels);
        return true;
    }
    comparison->stored += whole;
    if (whole < count) {
        comparison->outputEnded = true;
        comparison->partialBytes = static_cast<uint32_t>(got % kValueBytes);
    }
    return true;
}

struct Names {
    std::string recording;
    std::string output;
};

// Whatever follows the values the recording delivered.
Verdict CompareEnd(ReadOnlyFile* output, const std::string& name, uint64_t delivered) {
    char next = 0;
    const int64_t got = ReadNext(output, &next, 1);
    if (got < 0) {
        return Unreadable(name, kFileUnreadable, SystemErrorText(output->error));
    }
    if (got == 0) {
        return Same();
    }
    const uint64_t end = kOutputHeaderSize + delivered * kValueBytes + 1;
    const uint64_t bytes = (output->size > end ? output->size : end) - kOutputHeaderSize;
    return Differs("longer: " + Count(bytes / kValueBytes, bytes % kValueBytes) + ", expected " +
                   std::to_string(delivered));
}

// Every value the copy would write from `start` on, against the output's.
Verdict CompareValues(RecordingReader& reader, const DataStart& start, ReadOnlyFile* output,
                      const Names& names) {
    static int32_t delivered[kBlockValues];
    reader.SeekData(start);
    ValueComparison comparison;
    for (;;) {
        const DeliveredBlock block = reader.ReadBlock(delivered);
        if (block.status == DeliveredBlock::kFailed) {
            return Unreadable(names.recording, kRecordingUnreadable);
        }
        if (block.status == DeliveredBlock::kEnd) {
            break;
        }
        if (!comparison.outputEnded && !CompareBlock(output, block.values, block.count,
                                                     reader.Info().channelCount, &comparison)) {
            return Unreadable(names.output, kFileUnreadable, SystemErrorText(output->error));
        }
        if (!comparison.difference.empty()) {
            return Differs(comparison.difference);
        }
        comparison.delivered += block.count;
        if (block.last) {
            break;
        }
    }
    if (comparison.outputEnded) {
        return Differs("cut short: " + Count(comparison.stored, comparison.partialBytes) + " of " +
                       std::to_string(comparison.delivered));
    }
    return CompareEnd(output, names.output, comparison.delivered);
}

// The start every output keeps as its last-write time, whatever else holds
// it; `time` names that time where the file holds its start inside as well.
Verdict CompareStart(uint64_t lastWrite, const DataStart& start, const char* time = "start") {
    if (!IsFileTime(lastWrite)) {
        return Differs("start unknown: the file's time is outside what a FILETIME holds");
    }
    const uint64_t expected = FileTimeToU64(start.startTime);
    if (SameKeptTime(lastWrite, expected)) {
        return Same();
    }
    return Differs(std::string(time) + " " + TimeText(lastWrite) + ", expected " +
                   TimeText(expected) + " (copy it with cp -p, or set it with touch -d)");
}

// An export against the recording, read as its format holds it.
Verdict CompareExportOf(RecordingReader& reader, const DataStart& start, const Names& names,
                        OutputFormat kind) {
    uint64_t lastWrite = 0;
    const ExportVerdict verdict =
        CompareExport(reader, start, names.recording, names.output, kind, &lastWrite);
    if (!verdict.failedName.empty()) {
        return Unreadable(verdict.failedName, verdict.difference, verdict.reason);
    }
    return verdict.match ? CompareStart(lastWrite, start, "the file's last-write time")
                         : Differs(verdict.difference);
}

// Standard error gives the system's words where it has some.
Verdict OpenOutput(const std::string& name, ReadOnlyFile* output) {
    if (output->status == ReadOnlyFile::kOpen) {
        return Same();
    }
    const std::string difference = FileStatusText(output->status);
    return Unreadable(name, difference,
                      output->error != 0 ? SystemErrorText(output->error) : difference);
}

// The output against the recording open in `reader`, in the order a
// conversion writes them.
Verdict CompareWithRecording(RecordingReader& reader, const Names& names, ReadOnlyFile* output) {
    const RecordingInfo& info = reader.Info();
    if (info.channelCount == 0) {
        return Differs("the recording has no channels; a conversion writes no file");
    }
    const DataStart start = reader.FindDataStart(ScanLines::kQuiet);
    if (start.readFailed) {
        return Unreadable(names.recording, kRecordingUnreadable);
    }
    if (start.outOfRange) {
        return Differs(std::string("the recording's data starts outside the times a file can ") +
                       "hold; a conversion writes no file");
    }
    OutputFormat kind = OutputFormat::kZrlvolt;
    if (ExportFormatOf(ProbeFile(names.output.c_str(), kFormatStartBytes).start, &kind)) {
        return CompareExportOf(reader, start, names, kind);
    }
    *output = OpenReadOnly(names.output.c_str());
    Verdict verdict = OpenOutput(names.output, output);
    if (verdict.match) {
        verdict = CompareHeader(output, names.output, info);
    }
    if (!verdict.match) {
        return verdict;
    }
    verdict = CompareValues(reader, start, output, names);
    return verdict.match ? CompareStart(output->lastWrite, start) : verdict;
}

Verdict Compare(const ProgramArgument& recording, const ProgramArgument& output) {
    for (const ProgramArgument* file : {&recording, &output}) {
        if (!file->exact) {
            return Unreadable(file->utf8, kInexactName);
        }
    }
    RecordingReader reader;
    if (!reader.FindDriver()) {
        PrintDriverFailures(reader.DriverFailures());
        return Differs(kDriverNotFound);
    }
    std::string reason;
    const ReadOnlyFile::Status access = CheckRecordingAccess(recording.path.c_str(), &reason);
    if (access != ReadOnlyFile::kOpen) {
        return Unreadable(recording.path, FileStatusText(access), reason);
    }
    switch (reader.Open(recording.path.c_str())) {
        case RecordingReader::kNoDriver:
            PrintDriverFailures(reader.DriverFailures());
            return Differs(kDriverNotFound);
        case RecordingReader::kRefused:
            return Unreadable(recording.path, kNotARecording);
        case RecordingReader::kOpened:
            break;
    }
    ReadOnlyFile opened;
    Verdict verdict = CompareWithRecording(reader, {recording.path, output.path}, &opened);
    CloseReadOnly(&opened);
    reader.Close();
    return verdict;
}

void PrintVerdict(const ProgramArgument& recording, const ProgramArgument& output,
                  const Verdict& verdict, ReportForm form) {
    if (form == ReportForm::kJson) {
        const Fact difference =
            verdict.match ? UnknownFact("difference") : TextFact("difference", verdict.difference);
        Print("%s",
              JsonReport({TextFact("recording", recording.utf8), TextFact("output", output.utf8),
                          FlagFact("match", verdict.match), difference})
                  .c_str());
    } else if (verdict.match) {
        Print("%s: matches %s\n", QuotedName(output.path).c_str(),
              QuotedName(recording.path).c_str());
    } else {
        Print("%s: differs from %s: %s\n", QuotedName(output.path).c_str(),
              QuotedName(recording.path).c_str(), verdict.difference.c_str());
    }
}

}  // namespace

int VerifyOutput(const ProgramArgument& recording, const ProgramArgument& output, ReportForm form) {
    const Verdict verdict = Compare(recording, output);
    PrintVerdict(recording, output, verdict, form);
    return verdict.match ? 0 : 1;
}
