#include "file_report.h"

#include <cstring>
#include <string>

#include "console.h"
#include "export_files.h"
#include "file_probe.h"
#include "file_reasons.h"
#include "file_time.h"
#include "output_header.h"
#include "quoted_name.h"
#include "recording_reader.h"
#include "report_format.h"

namespace {

FileReport ErrorReport(const std::string& name, const char* error) {
    return {TextFact("file", name), TextFact("error", error)};
}

FileReport ZrlvoltReport(const std::string& name, const FileProbe& probe) {
    if (probe.size < kOutputHeaderSize || probe.start.size() < kOutputHeaderSize) {
        return ErrorReport(name, "a ZRLVolt file whose header is cut short");
    }
    OutputHeader header;
    memcpy(&header, probe.start.data(), sizeof header);  // read as it was written
    const SamplesFormatChunk& format = header.samplesFormat;
    double frequency = 0;
    memcpy(&frequency, format.frequencyWords, sizeof frequency);
    // A size that leaves part of a sample shows as a fraction of one.
    const uint64_t bytes = probe.size - kOutputHeaderSize;
    const double samples = static_cast<double>(bytes) / 4.0;
    return {TextFact("file", name),
            TextFact("type", "zrlvolt"),
            IntegerFact("channels", format.channelCount),
            NumberFact("frequency", frequency),
            NumberFact("samples", samples),
            FramesFact(bytes / 4, format.channelCount),
            SecondsFact(samples, format.channelCount, frequency),
            TimeFact("start", probe.lastWrite)};
}

// An export of `kind`, from the facts it holds of itself; a CSV file is
// read to its end for them.
FileReport ExportReport(const std::string& name, const char* path, OutputFormat kind) {
    ExportReader file;
    const std::string problem = file.Open(path, kind);
    if (!problem.empty()) {
        return {TextFact("file", name), TextFact("error", problem)};
    }
    if (kind == OutputFormat::kCsv && !file.CountRows()) {
        return {TextFact("file", name), TextFact("error", file.Problem())};
    }
    const ExportHeader& header = file.Header();
    const double samples = static_cast<double>(header.frames) * header.channels;
    return {TextFact("file", name),
            TextFact("type", OutputFormatName(kind)),
            IntegerFact("channels", header.channels),
            header.frequencyKnown ? NumberFact("frequency", header.frequency)
                                  : UnknownFact("frequency"),
            NumberFact("samples", samples),
            IntegerFact("frames", static_cast<int64_t>(header.frames)),
            header.frequencyKnown ? SecondsFact(samples, header.channels, header.frequency)
                                  : UnknownFact("seconds"),
            TimeFact("start", header.start)};
}

// What a conversion of the recording writes: its values from the first
// whole frame on.
uint64_t WrittenValues(int64_t sampleCount, const DataStart& start) {
    return sampleCount > start.skipValues ? static_cast<uint64_t>(sampleCount) - start.skipValues
                                          : 0;
}

FileReport RecordingReport(const std::string& name, RecordingReader& reader) {
    const RecordingInfo& info = reader.Info();
    uint32_t sectorSize = 0;
    reader.GetProperty(kPropertySectorSize, &sectorSize);
    const DataStart dataStart = reader.FindDataStart(ScanLines::kQuiet);
    reader.Close();
    if (dataStart.readFailed) {
        return ErrorReport(name, kRecordingUnreadable);
    }
    return {TextFact("file", name),
            TextFact("type", "recording"),
            IntegerFact("channels", info.channelCount),
            NumberFact("frequency", info.frequency),
            IntegerFact("samples", info.sampleCount),
            FramesFact(WrittenValues(info.sampleCount, dataStart), info.channelCount),
            SecondsFact(static_cast<double>(info.sampleCount), info.channelCount, info.frequency),
            IntegerFact("sectors", info.sectorCount),
            IntegerFact("sector_size", sectorSize),
            IntegerFact("counter_scale", info.counterScale),
            FlagFact("cycle_mode", info.cycleMode != 0),
            TimeFact("start", FileTimeToU64(info.startFileTime)),
            IntegerFact("first_sector", dataStart.sector),
            dataStart.outOfRange ? UnknownFact("data_start")
                                 : TimeFact("data_start", FileTimeToU64(dataStart.startTime))};
}

FileReport Report(const ProgramArgument& file, const std::string& name, RecordingReader& reader) {
    if (!file.exact) {
        return ErrorReport(name, kInexactName);
    }
    const FileProbe probe = ProbeFile(file.path.c_str(), kOutputHeaderSize);
    if (probe.status != ReadOnlyFile::kOpen) {
        return ErrorReport(name, FileStatusText(probe.status));
    }
    if (IsOutputFileStart(probe.start.data(), probe.start.size())) {
        return ZrlvoltReport(name, probe);
    }
    OutputFormat kind = OutputFormat::kZrlvolt;
    if (ExportFormatOf(probe.start, &kind)) {
        return ExportReport(name, file.path.c_str(), kind);
    }
    switch (reader.Open(file.path.c_str())) {
        case RecordingReader::kNoDriver:
            return ErrorReport(name, kDriverNotFound);
        case RecordingReader::kRefused:
            return ErrorReport(name, kNotARecording);
        case RecordingReader::kOpened:
            break;
    }
    return RecordingReport(name, reader);
}

bool IsError(const FileReport& report) {
    return report.size() > 1 && report[1].key == "error";
}

}  // namespace

int ReportFiles(const std::vector<ProgramArgument>& files, ReportForm form) {
    RecordingReader reader;
    bool allRead = true;
    for (size_t i = 0; i < files.size(); ++i) {
        // JSON is UTF-8 and escapes what it must; the console takes names as
        // the system spells them, quoted where a terminal would act on them.
        const std::string name =
            form == ReportForm::kJson ? files[i].utf8 : QuotedName(files[i].path);
        const FileReport report = Report(files[i], name, reader);
        allRead = allRead && !IsError(report);
        if (form == ReportForm::kJson) {
            Print("%s", JsonReport(report).c_str());
        } else {
            Print("%s%s", i > 0 ? "\n" : "", PlainReport(report).c_str());
        }
    }
    // Once, and only for a run that the missing driver failed.
    if (!allRead && reader.DriverMissing()) {
        PrintDriverFailures(reader.DriverFailures());
    }
    return allRead ? 0 : 1;
}
