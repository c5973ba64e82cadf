// Writes small files of each export format through the tool's own layouts,
// for readers that are not the tool's to check:
//   export_writer DIR
// Each file's values are value(frame, channel) below, its start is in its
// name's entry of kFiles, and its name says its format; and large.rf64.wav
// holds a header past 4 GiB and zeros.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "csv_rows.h"
#include "hdf5_file.h"
#include "iso_time.h"
#include "little_endian.h"
#include "wav_layout.h"

namespace {

enum class Format { kWav, kCsv, kHdf5 };

struct ExportFile {
    const char* name;
    Format format;
    WavForm form;  // for a WAV file
    int32_t channels;
    double frequency;
    const char* start;
    uint64_t frames;
};

// The same list as the checker's.
const ExportFile kFiles[] = {
    {"one.wav", Format::kWav, WavForm::kRiff, 1, 44100, "2024-01-01T00:00:49.9800000Z", 4410},
    {"three.wav", Format::kWav, WavForm::kRiff, 3, 1000, "2024-02-29T23:59:59.9990001Z", 2500},
    {"wide.wav", Format::kWav, WavForm::kRiff, 64, 500, "2024-01-01T00:00:49.9800000Z", 300},
    {"three.rf64.wav", Format::kWav, WavForm::kRf64, 3, 8000, "1999-12-31T12:00:00.0000000Z", 1000},
    {"two.stream.wav", Format::kWav, WavForm::kStream, 2, 48000, "2024-01-01T00:00:49.9800000Z",
     777},
    {"three.csv", Format::kCsv, WavForm::kRiff, 3, 1000, "2024-01-01T00:00:49.9800000Z", 2500},
    {"half.csv", Format::kCsv, WavForm::kRiff, 2, 0.5, "2024-02-29T23:59:59.9990001Z", 100},
    {"third.csv", Format::kCsv, WavForm::kRiff, 1, 3, "2024-01-01T00:00:49.9800000Z", 100},
    {"three.h5", Format::kHdf5, WavForm::kRiff, 3, 1000, "2024-01-01T00:00:49.9800000Z", 100000},
    {"half.h5", Format::kHdf5, WavForm::kRiff, 64, 0.5, "2024-02-29T23:59:59.9990001Z", 3000},
};

// 2^29 + 3 frames of 8 bytes: 4 GiB and 24 bytes of data.
constexpr uint64_t kLargeFrames = (uint64_t{1} << 29) + 3;

// Every bit pattern of 32 bits turns up, the extremes among them.
int32_t Value(uint64_t frame, int32_t channel, int32_t channels) {
    const uint64_t position = frame * static_cast<uint64_t>(channels) + channel;
    return static_cast<int32_t>(static_cast<uint32_t>(position * 2654435761U));
}

std::vector<int32_t> Values(const ExportFile& file) {
    std::vector<int32_t> values;
    for (uint64_t frame = 0; frame < file.frames; ++frame) {
        for (int32_t channel = 0; channel < file.channels; ++channel) {
            values.push_back(Value(frame, channel, file.channels));
        }
    }
    return values;
}

bool WriteAll(FILE* out, const void* bytes, size_t size) {
    return fwrite(bytes, 1, size, out) == size;
}

// The header for more frames than come, then the data, then the header
// again with the frames written, as a conversion whose recording ended
// early writes it.
bool WriteWav(FILE* out, const ExportFile& file, const ExportFacts& facts) {
    std::vector<uint8_t> data(file.frames * file.channels * 4);
    const std::vector<int32_t> values = Values(file);
    for (size_t i = 0; i < values.size(); ++i) {
        PutLittleEndian(&data[i * 4], static_cast<uint32_t>(values[i]), 4);
    }
    const std::vector<uint8_t> first = WavHeader(facts, file.frames + 100, file.form);
    const std::vector<uint8_t> last = WavHeader(facts, file.frames, file.form);
    return WriteAll(out, first.data(), first.size()) && WriteAll(out, data.data(), data.size()) &&
           fseek(out, 0, SEEK_SET) == 0 && WriteAll(out, last.data(), last.size());
}

// In blocks of 64 frames, the last one short.
bool WriteCsv(FILE* out, const ExportFile& file, const ExportFacts& facts) {
    const std::string header = CsvHeaderRow(facts);
    const std::vector<int32_t> values = Values(file);
    if (!WriteAll(out, header.data(), header.size())) {
        return false;
    }
    std::string rows(CsvRowsBound(64, file.channels), '\0');
    for (uint64_t frame = 0; frame < file.frames; frame += 64) {
        const size_t frames = std::min<uint64_t>(64, file.frames - frame);
        const size_t bytes = FormatCsvRows(&values[frame * file.channels], frames, file.channels,
                                           frame, file.frequency, rows.data());
        if (!WriteAll(out, rows.data(), bytes)) {
            return false;
        }
    }
    return true;
}

bool WriteHdf5(const std::string& path, const ExportFile& file, const ExportFacts& facts) {
    const std::vector<int32_t> values = Values(file);
    Hdf5Writer writer;
    std::string reason;
    bool written = CreateHdf5File(path.c_str(), facts, "recording.zrl", &writer, &reason);
    for (uint64_t frame = 0; written && frame < file.frames; frame += 8192) {
        const uint64_t frames = std::min<uint64_t>(8192, file.frames - frame);
        written = AppendHdf5Frames(&writer, &values[frame * file.channels], frames, &reason);
    }
    if (!CloseHdf5File(&writer, &reason) || !written) {
        fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

bool Write(const std::string& dir, const ExportFile& file) {
    ExportFacts facts;
    facts.channels = file.channels;
    facts.frequency = file.frequency;
    ParseIsoTime(file.start, &facts.startFileTime);
    const std::string path = dir + "/" + file.name;
    if (file.format == Format::kHdf5) {
        return !Hdf5Available() || WriteHdf5(path, file, facts);
    }
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written =
        file.format == Format::kWav ? WriteWav(out, file, facts) : WriteCsv(out, file, facts);
    return fclose(out) == 0 && written;
}

// An RF64 file past 4 GiB, its data never written: the file is extended to
// its size, which most file systems keep as a hole.
bool WriteLargeRf64(const std::string& path) {
    ExportFacts facts;
    facts.channels = 2;
    facts.frequency = 96000;
    ParseIsoTime("2024-01-01T00:00:49.9800000Z", &facts.startFileTime);
    const std::vector<uint8_t> header = WavHeader(facts, kLargeFrames, WavForm::kRf64);
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = WriteAll(out, header.data(), header.size());
    if (fclose(out) != 0 || !written) {
        return false;
    }
    std::error_code error;
    std::filesystem::resize_file(path, header.size() + kLargeFrames * 8, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: export_writer DIR\n");
        return 2;
    }
    for (const ExportFile& file : kFiles) {
        if (!Write(argv[1], file)) {
            fprintf(stderr, "export_writer: %s: not written\n", file.name);
            return 1;
        }
    }
    if (!WriteLargeRf64(std::string(argv[1]) + "/large.rf64.wav")) {
        fprintf(stderr, "export_writer: large.rf64.wav: not written\n");
        return 1;
    }
    return 0;
}
