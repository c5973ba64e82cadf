#include "sample_writer.h"

#include <cstring>

#include "csv_rows.h"
#include "csv_writer.h"
#include "hdf5_writer.h"
#include "output_file.h"
#include "raw_values_writer.h"
#include "wav_layout.h"

namespace {

bool Begins(const uint8_t* start, size_t bytes, const char* text, size_t at = 0) {
    const size_t length = strlen(text);
    return bytes >= at + length && memcmp(start + at, text, length) == 0;
}

bool IsWavStart(const uint8_t* start, size_t bytes) {
    return (Begins(start, bytes, "RIFF") || Begins(start, bytes, "RF64")) &&
           Begins(start, bytes, "WAVE", 8);
}

constexpr char kCsvStart[] = "seconds since ";

bool IsCsvStart(const uint8_t* start, size_t bytes) {
    return Begins(start, bytes, kCsvStart);
}

constexpr char kHdf5Signature[] = "\x89HDF\r\n\x1a\n";

bool IsHdf5Start(const uint8_t* start, size_t bytes) {
    return Begins(start, bytes, kHdf5Signature);
}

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
            return ExportRule(12, IsWavStart, "not a WAV file; left as it is", keep);
        case OutputFormat::kCsv:
            return ExportRule(sizeof kCsvStart - 1, IsCsvStart,
                              "not a CSV file of zrl2volt; left as it is", keep);
        case OutputFormat::kHdf5:
            return ExportRule(sizeof kHdf5Signature - 1, IsHdf5Start,
                              "not an HDF5 file; left as it is", keep);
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
