#include "export_verify.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "csv_parse.h"
#include "file_time.h"
#include "report_format.h"

namespace {

ExportVerdict Same() {
    return {true, "", "", ""};
}

ExportVerdict Differs(const std::string& difference) {
    return {false, difference, "", ""};
}

ExportVerdict Unreadable(const std::string& name, const std::string& reason) {
    return {false, reason, name, reason};
}

std::string Text(const Fact& fact) {
    return PlainValue(fact);
}

std::string InHeader(const std::string& field, const std::string& found,
                     const std::string& expected) {
    return "the header (" + field + " " + found + ", expected " + expected + ")";
}

ExportVerdict CompareHeader(const ExportHeader& header, const RecordingInfo& info,
                            const DataStart& start, OutputFormat kind) {
    if (header.channels != info.channelCount) {
        return Differs(InHeader("channels", std::to_string(header.channels),
                                std::to_string(info.channelCount)));
    }
    if (kind != OutputFormat::kCsv && header.frequency != info.frequency) {
        return Differs(InHeader("frequency", Text(NumberFact("", header.frequency)),
                                Text(NumberFact("", info.frequency))));
    }
    const uint64_t expected = FileTimeToU64(start.startTime);
    // Not "the header": an HDF5 file holds it in an attribute, and the
    // file's own time is a start too.
    if (header.start != expected) {
        return Differs("the start inside the file (" + Text(TimeFact("", header.start)) +
                       ", expected " + Text(TimeFact("", expected)) + ")");
    }
    return Same();
}

std::string ValueDifference(uint64_t frame, int32_t channel, int32_t channels, int32_t found,
                            int32_t expected) {
    const uint64_t value = frame * static_cast<uint64_t>(channels) + static_cast<uint64_t>(channel);
    return "value " + std::to_string(value) + " (frame " + std::to_string(frame) + ", channel " +
           std::to_string(channel) + "): " + std::to_string(found) + ", expected " +
           std::to_string(expected);
}

// Compares the export's frames with the recording's, whole frame by whole
// frame, as the recording delivers them.
class FrameComparison {
public:
    FrameComparison(ExportReader& file, OutputFormat kind, const RecordingInfo& info)
        : file_(file), kind_(kind), channels_(info.channelCount), frequency_(info.frequency) {}

    // Takes `count` frames of the recording; false at the first difference
    // or failure, which `verdict` then holds.
    bool Take(const int32_t* expected, uint64_t count, ExportVerdict* verdict) {
        return kind_ == OutputFormat::kCsv ? TakeRows(expected, count, verdict)
                                           : TakeFrames(expected, count, verdict);
    }

    // What follows the recording's last frame.
    ExportVerdict End(const std::string& outputName) {
        if (ended_) {
            return Differs("cut short: " + std::to_string(frames_) + " frames of " +
                           std::to_string(expectedFrames_));
        }
        uint64_t more = 0;
        if (kind_ == OutputFormat::kCsv) {
            std::string row;
            while (file_.ReadRow(&row)) {
                ++more;
            }
            if (!file_.Problem().empty()) {
                return Unreadable(outputName, file_.Problem());
            }
        } else {
            more = file_.Header().frames - frames_;
        }
        if (more != 0) {
            return Differs("longer: " + std::to_string(frames_ + more) + " frames, expected " +
                           std::to_string(expectedFrames_));
        }
        return Same();
    }

    const std::string& Problem() const { return file_.Problem(); }

private:
    bool TakeRows(const int32_t* expected, uint64_t count, ExportVerdict* verdict) {
        std::string row;
        for (uint64_t i = 0; i < count; ++i, ++expectedFrames_) {
            if (ended_ || !file_.ReadRow(&row)) {
                ended_ = true;
                continue;
            }
            const int32_t* frame = expected + i * static_cast<uint64_t>(channels_);
            const std::string difference =
                CsvRowDifference(row, frame, channels_, frames_, frequency_);
            if (!difference.empty()) {
                *verdict = Differs(difference);
                return false;
            }
            ++frames_;
        }
        return file_.Problem().empty();
    }

    bool TakeFrames(const int32_t* expected, uint64_t count, ExportVerdict* verdict) {
        stored_.resize(static_cast<size_t>(count) * static_cast<size_t>(channels_));
        const int64_t got = ended_ ? 0 : file_.ReadFrames(stored_.data(), count);
        if (got < 0) {
            return false;
        }
        const auto whole = static_cast<uint64_t>(got);
        const size_t values = static_cast<size_t>(whole) * static_cast<size_t>(channels_);
        const auto mismatch = std::mismatch(
            stored_.begin(), stored_.begin() + static_cast<std::ptrdiff_t>(values), expected);
        if (mismatch.first != stored_.begin() + static_cast<std::ptrdiff_t>(values)) {
            const auto at = static_cast<uint64_t>(mismatch.first - stored_.begin());
            const auto perFrame = static_cast<uint64_t>(channels_);
            *verdict = Differs(ValueDifference(frames_ + at / perFrame,
                                               static_cast<int32_t>(at % perFrame), channels_,
                                               *mismatch.first, *mismatch.second));
            return false;
        }
        frames_ += whole;
        expectedFrames_ += count;
        ended_ = ended_ || whole < count;
        return true;
    }

    ExportReader& file_;
    OutputFormat kind_;
    int32_t channels_;
    double frequency_;
    uint64_t frames_ = 0;          // the export's, equal to the recording's so far
    uint64_t expectedFrames_ = 0;  // the recording's
    bool ended_ = false;           // the export has no more
    std::vector<int32_t> stored_;
};

// Every whole frame the recording delivers from `start` on, against the export's.
ExportVerdict CompareFrames(RecordingReader& reader, const DataStart& start,
                            FrameComparison& comparison, const std::string& recordingName,
                            const std::string& outputName) {
    const auto channels = static_cast<size_t>(reader.Info().channelCount);
    std::vector<int32_t> held(std::max<size_t>(size_t{2} * kBlockValues, channels + kBlockValues));
    size_t count = 0;
    reader.SeekData(start);
    for (;;) {
        const DeliveredBlock block = reader.ReadBlock(held.data() + count);
        if (block.status == DeliveredBlock::kFailed) {
            return Unreadable(recordingName, kRecordingUnreadable);
        }
        memmove(held.data() + count, block.values, block.count * sizeof(int32_t));
        count += block.count;
        const size_t frames = count / channels;
        ExportVerdict verdict;
        if (frames > 0 && !comparison.Take(held.data(), frames, &verdict)) {
            return verdict.difference.empty() ? Unreadable(outputName, comparison.Problem())
                                              : verdict;
        }
        count -= frames * channels;
        memmove(held.data(), held.data() + frames * channels, count * sizeof(int32_t));
        if (block.status == DeliveredBlock::kEnd || block.last) {
            return comparison.End(outputName);
        }
    }
}

}  // namespace

ExportVerdict CompareExport(RecordingReader& reader, const DataStart& start,
                            const std::string& recordingName, const std::string& outputPath,
                            OutputFormat kind, uint64_t* lastWrite) {
    ExportReader file;
    const std::string problem = file.Open(outputPath.c_str(), kind);
    if (!problem.empty()) {
        return Unreadable(outputPath, problem);
    }
    ExportVerdict verdict = CompareHeader(file.Header(), reader.Info(), start, kind);
    if (!verdict.match) {
        return verdict;
    }
    FrameComparison comparison(file, kind, reader.Info());
    verdict = CompareFrames(reader, start, comparison, recordingName, outputPath);
    if (!verdict.match) {
        return verdict;
    }
    *lastWrite = file.LastWrite();
    return Same();
}
