#include "output_format.h"

#include <cstring>
#include <utility>

namespace {

struct FormatEntry {
    const char* name;
    OutputFormat format;
    const char* extension;
};

constexpr FormatEntry kFormats[] = {
    {"zrlvolt", OutputFormat::kZrlvolt, ".volt.zrl"},
    {"wav", OutputFormat::kWav, ".wav"},
    {"csv", OutputFormat::kCsv, ".csv"},
    {"hdf5", OutputFormat::kHdf5, ".h5"},
};

bool Begins(const uint8_t* start, size_t bytes, const char* text, size_t at = 0) {
    const size_t length = strlen(text);
    return bytes >= at + length && memcmp(start + at, text, length) == 0;
}

const FormatEntry& EntryOf(OutputFormat format) {
    for (const FormatEntry& entry : kFormats) {
        if (entry.format == format) {
            return entry;
        }
    }
    return kFormats[0];
}

}  // namespace

bool ParseOutputFormat(const std::string& name, OutputFormat* format) {
    for (const FormatEntry& entry : kFormats) {
        if (name == entry.name) {
            *format = entry.format;
            return true;
        }
    }
    return false;
}

const char* OutputFormatName(OutputFormat format) {
    return EntryOf(format).name;
}

const char* OutputExtension(OutputFormat format) {
    return EntryOf(format).extension;
}

bool IsWavStart(const uint8_t* start, size_t bytes) {
    return (Begins(start, bytes, "RIFF") || Begins(start, bytes, "RF64")) &&
           Begins(start, bytes, "WAVE", 8);
}

bool IsCsvStart(const uint8_t* start, size_t bytes) {
    return Begins(start, bytes, "seconds since ");
}

bool IsHdf5Start(const uint8_t* start, size_t bytes) {
    return Begins(start, bytes, "\x89HDF\r\n\x1a\n");
}

bool ExportFormatOf(const std::string& start, OutputFormat* format) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(start.data());
    const std::pair<bool (*)(const uint8_t*, size_t), OutputFormat> exports[] = {
        {IsWavStart, OutputFormat::kWav},
        {IsCsvStart, OutputFormat::kCsv},
        {IsHdf5Start, OutputFormat::kHdf5},
    };
    for (const auto& [isStart, exported] : exports) {
        if (isStart(bytes, start.size())) {
            *format = exported;
            return true;
        }
    }
    return false;
}
