#include "csv_writer.h"

#include <cstring>
#include <vector>

#include "csv_rows.h"
#include "frame_writer.h"

namespace {

class CsvWriter final : public FrameWriter {
public:
    explicit CsvWriter(const WriterFacts& facts)
        : FrameWriter(facts), text_(kWriteBoundary + RowsBound()) {}

    OutputStatus Begin(WholeFile&) override {
        const std::string header = CsvHeaderRow(facts_.facts);
        memcpy(text_.data(), header.data(), header.size());
        held_ = header.size();
        return OutputStatus();
    }

    OutputStatus Finish(WholeFile& output) override { return Write(output, held_); }

private:
    // The most bytes the frames of one Take format to: the frames of a
    // block and a partial frame held over.
    size_t RowsBound() const {
        const auto channels = static_cast<size_t>(facts_.facts.channels);
        const size_t frames = (2 * size_t{facts_.blockValues} + channels) / channels;
        return CsvRowsBound(frames, facts_.facts.channels);
    }

    OutputStatus TakeFrames(WholeFile& output, const int32_t* values, size_t frames) override {
        held_ += FormatCsvRows(values, frames, facts_.facts.channels, frames_,
                               facts_.facts.frequency, text_.data() + held_);
        const uint64_t end = written_ + held_;
        const uint64_t boundary = end - end % kWriteBoundary;
        return boundary > written_ ? Write(output, static_cast<size_t>(boundary - written_))
                                   : OutputStatus();
    }

    // Writes the first `bytes` held and moves the rest to the front.
    OutputStatus Write(WholeFile& output, size_t bytes) {
        if (bytes == 0) {
            return OutputStatus();
        }
        OutputStatus status = WriteWholeFile(output, text_.data(), static_cast<uint32_t>(bytes));
        if (status.ok()) {
            written_ += bytes;
            held_ -= bytes;
            memmove(text_.data(), text_.data() + bytes, held_);
        }
        return status;
    }

    std::vector<char> text_;  // formatted and not yet written
    size_t held_ = 0;
    uint64_t written_ = 0;  // bytes in the file
};

}  // namespace

std::unique_ptr<SampleWriter> MakeCsvWriter(const WriterFacts& facts) {
    return std::make_unique<CsvWriter>(facts);
}
