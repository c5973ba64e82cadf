#include "sample_writer.h"

#include "csv_rows.h"
#include "csv_writer.h"
#include "hdf5_writer.h"
#include "output_file.h"
#include "raw_values_writer.h"
#include "wav_layout.h"

namespace {

ReplaceRule ExportRule(uint32_t startBytes, bool (*isStart)(const uint8_t*, size_t),
                       const char* otherFormat, const std::vector<KeptFile>& keep) {
    ReplaceRule rule;
    rule.startBytes = startBytes;
    rule.isFormatStart = isStart;
    rule.otherFormat = otherFormat;
    rule.keep = keep;
    rule.keepsTimes = true;  // its start time is its last-write time too
    return rule;
}

}  // namespace

ReplaceRule FormatRule(OutputFormat format, const std::vector<KeptFile>& keep) {
    switch (format) {
        case OutputFormat::kWav:
            return ExportRule(kFormatStartBytes, IsWavStart, "not a WAV file; left as it is", keep);
        case OutputFormat::kCsv:
            return ExportRule(kFormatStartBytes, IsCsvStart,
                              "not a CSV file of zrl2volt; left as it is", keep);
        case OutputFormat::kHdf5:
            return ExportRule(kFormatStartBytes, IsHdf5Start, "not an HDF5 file; left as it is",
                              keep);
        case OutputFormat::kZrlvolt:
            break;
    }
    return ZrlVoltRule(keep);
}

std::string FormatRefusal(OutputFormat format, const ExportFacts& facts) {
    switch (format) {
        case OutputFormat::kWav:
            return WavRefusal(facts);
        case OutputFormat::kCsv:
            return CsvRefusal(facts);
        case OutputFormat::kHdf5:
            return ExportRefusal(facts);
        case OutputFormat::kZrlvolt:
            break;
    }
    return "";
}

std::unique_ptr<SampleWriter> MakeSampleWriter(OutputFormat format, const WriterFacts& facts) {
    switch (format) {
        case OutputFormat::kWav:
            return MakeWavWriter(facts);
        case OutputFormat::kCsv:
            return MakeCsvWriter(facts);
        case OutputFormat::kHdf5:
            return MakeHdf5Writer(facts);
        case OutputFormat::kZrlvolt:
            break;
    }
    return MakeZrlVoltWriter(facts);
}
