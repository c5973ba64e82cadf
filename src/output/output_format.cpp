#include "output_format.h"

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
