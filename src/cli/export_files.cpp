#include "export_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "csv_parse.h"
#include "csv_rows.h"
#include "file_reasons.h"
#include "system_error.h"
#include "wav_parse.h"

namespace {

constexpr uint32_t kReadBytes = 1 << 16;

// The frequency whose frame 1 a CSV file's writer put at `time`: the one
// nearest 1 / time that gives that very text.
bool FrequencyOfFirstTime(const std::string& time, double* frequency) {
    const double seconds = std::strtod(time.c_str(), nullptr);
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        return false;
    }
    double candidate = 1.0 / seconds;
    for (int step = 0; step < 8; ++step) {
        if (CsvFrameTime(1, candidate) == time) {
            *frequency = candidate;
            return true;
        }
        candidate = std::nextafter(candidate, step % 2 == 0 ? 0.0 : HUGE_VAL);
    }
    return false;
}

}  // namespace

ExportReader::~ExportReader() {
    CloseReadOnly(&file_);
    CloseHdf5Reader(&hdf5_);
}

std::string ExportReader::Open(const char* path, OutputFormat kind) {
    kind_ = kind;
    file_ = OpenReadOnly(path);
    if (file_.status != ReadOnlyFile::kOpen) {
        return FileStatusText(file_.status);
    }
    lastWrite_ = file_.lastWrite;
    switch (kind) {
        case OutputFormat::kWav:
            return OpenWav(path);
        case OutputFormat::kCsv:
            return OpenCsv();
        case OutputFormat::kHdf5:
            CloseReadOnly(&file_);
            return OpenHdf5(path);
        case OutputFormat::kZrlvolt:
            break;
    }
    return "not an export of zrl2volt";
}

std::string ExportReader::OpenWav(const char* path) {
    // The longest header, or all of a shorter file; then the data from its start.
    std::vector<uint8_t> start(kWavLongestHeader);
    const int64_t got = ReadNext(&file_, start.data(), static_cast<uint32_t>(start.size()));
    if (got < 0) {
        return SystemErrorText(file_.error);
    }
    const WavFile wav = ParseWav(start.data(), static_cast<size_t>(got), file_.size);
    if (!wav.problem.empty()) {
        return wav.problem;
    }
    header_.channels = wav.channels;
    header_.frequency = wav.rate;
    header_.start = wav.startFileTime;
    header_.frames = wav.frames;
    dataLeft_ = wav.frames * static_cast<uint64_t>(wav.channels) * sizeof(int32_t);
    // The data from its start: what the header's read took of it is read again.
    CloseReadOnly(&file_);
    file_ = OpenReadOnly(path);
    const auto offset = static_cast<uint32_t>(wav.dataOffset);
    if (file_.status != ReadOnlyFile::kOpen || ReadNext(&file_, start.data(), offset) != offset) {
        return kFileUnreadable;
    }
    return "";
}

std::string ExportReader::OpenCsv() {
    buffer_.reserve(kReadBytes);
    std::string row;
    CsvHeader header;
    if (!ReadRow(&row) || !ParseCsvHeader(row, &header)) {
        return problem_.empty() ? "not a CSV file as zrl2volt writes one" : problem_;
    }
    header_.channels = header.channels;
    header_.start = header.startFileTime;
    header_.frequencyKnown = false;
    return "";
}

std::string ExportReader::OpenHdf5(const char* path) {
    Hdf5Facts facts;
    std::string reason;
    if (!OpenHdf5File(path, &hdf5_, &facts, &reason)) {
        return reason;
    }
    header_.channels = facts.channels;
    header_.frequency = facts.sampleRate;
    header_.start = facts.startFileTime;
    header_.frames = facts.frames;
    return "";
}

int64_t ExportReader::ReadFrames(int32_t* values, uint64_t frames) {
    const uint64_t left = header_.frames - framesRead_;
    const uint64_t asked = std::min(frames, left);
    if (asked == 0) {
        return 0;
    }
    if (kind_ == OutputFormat::kHdf5) {
        if (!ReadHdf5Frames(&hdf5_, framesRead_, asked, values, &problem_)) {
            return -1;
        }
        framesRead_ += asked;
        return static_cast<int64_t>(asked);
    }
    return ReadWavFrames(values, asked);
}

int64_t ExportReader::ReadWavFrames(int32_t* values, uint64_t frames) {
    const uint64_t bytes = frames * static_cast<uint64_t>(header_.channels) * sizeof(int32_t);
    const int64_t got = ReadNext(&file_, values, static_cast<uint32_t>(bytes));
    if (got < 0) {
        problem_ = SystemErrorText(file_.error);
        return -1;
    }
    // A file cut short ends at its last whole frame.
    const uint64_t whole =
        static_cast<uint64_t>(got) / (static_cast<uint64_t>(header_.channels) * 4);
    framesRead_ += whole;
    return static_cast<int64_t>(whole);
}

bool ExportReader::Fill() {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(taken_));
    taken_ = 0;
    const size_t held = buffer_.size();
    buffer_.resize(held + kReadBytes);
    const int64_t got = ReadNext(&file_, buffer_.data() + held, kReadBytes);
    buffer_.resize(held + static_cast<size_t>(got > 0 ? got : 0));
    if (got < 0) {
        problem_ = SystemErrorText(file_.error);
        return false;
    }
    ended_ = got == 0;
    return true;
}

bool ExportReader::ReadRow(std::string* row) {
    for (;;) {
        const char* begin = buffer_.data() + taken_;
        const char* end = buffer_.data() + buffer_.size();
        const char* lineEnd =
            static_cast<const char*>(memchr(begin, '\n', static_cast<size_t>(end - begin)));
        if (lineEnd != nullptr) {
            row->assign(begin, lineEnd);
            taken_ += static_cast<size_t>(lineEnd - begin) + 1;
            return true;
        }
        if (ended_) {
            // A last row without its line end is no row as the tool writes one.
            if (begin != end) {
                problem_ = "a last row without its line end";
            }
            return false;
        }
        if (!Fill()) {
            return false;
        }
    }
}

bool ExportReader::CountRows() {
    std::string row;
    while (ReadRow(&row)) {
        if (header_.frames == 1) {
            CsvRow parsed;
            header_.frequencyKnown =
                ParseCsvRow(row, &parsed) &&
                FrequencyOfFirstTime(std::string(parsed.time), &header_.frequency);
        }
        ++header_.frames;
    }
    return problem_.empty();
}
