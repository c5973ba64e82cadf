#include "raw_values_writer.h"

#include <cstring>

#include "output_header.h"
#include "wav_layout.h"

namespace {

constexpr uint32_t kValuesPerBoundary = kWriteBoundary / sizeof(int32_t);

// The values read and not yet written, at the front of a buffer that takes
// one more block after them: fewer than a boundary's worth stay between
// writes, so that each block read costs at most one write.
class RawValuesWriter : public SampleWriter {
public:
    RawValuesWriter(const WriterFacts& facts, bool wholeFrames)
        : facts_(facts),
          wholeFrames_(wholeFrames),
          buffer_(kValuesPerBoundary + facts.blockValues) {}

    OutputStatus Begin(WholeFile& output) override {
        const std::vector<uint8_t> header = Header(output);
        headerValues_ = header.size() / sizeof(int32_t);
        return WriteWholeFile(output, header.data(), static_cast<uint32_t>(header.size()));
    }

    int32_t* BlockSpace() override { return buffer_.data() + held_; }

    OutputStatus Take(WholeFile& output, const int32_t* values, uint32_t count) override {
        int32_t* read = buffer_.data() + held_;
        if (values != read) {
            memmove(read, values, count * sizeof(int32_t));
        }
        held_ += count;
        return WriteHeld(output, UpToBoundary());
    }

    OutputStatus Finish(WholeFile& output) override {
        uint64_t end = written_ + held_;
        if (wholeFrames_) {
            end -= end % static_cast<uint64_t>(facts_.facts.channels);
        }
        OutputStatus status = end >= written_
                                  ? WriteHeld(output, static_cast<uint32_t>(end - written_))
                                  : Cut(output, end);
        return status.ok() ? Close(output) : status;
    }

    uint64_t WrittenValues() const override { return written_; }

protected:
    virtual std::vector<uint8_t> Header(const WholeFile& output) = 0;
    // What the format puts right at its end, once the values are written.
    virtual OutputStatus Close(WholeFile&) { return OutputStatus(); }

    const WriterFacts facts_;

private:
    // A trailing partial frame, begun in a block before the last, that
    // was written already: a regular file gives it back.
    OutputStatus Cut(WholeFile& output, uint64_t end) {
        if (output.newPath.empty()) {
            return OutputStatus();  // a stream's reader drops it
        }
        if (!CutFileTo(output.file, (headerValues_ + end) * sizeof(int32_t))) {
            return SystemFailure();
        }
        written_ = end;
        held_ = 0;
        return OutputStatus();
    }

    // Writes the first `values` held and moves the rest to the front.
    OutputStatus WriteHeld(WholeFile& output, uint32_t values) {
        if (values == 0) {
            return OutputStatus();
        }
        OutputStatus status =
            WriteWholeFile(output, buffer_.data(), values * static_cast<uint32_t>(sizeof(int32_t)));
        if (!status.ok()) {
            return status;
        }
        written_ += values;
        held_ -= values;
        memmove(buffer_.data(), buffer_.data() + values, held_ * sizeof(int32_t));
        return status;
    }

    // What is held up to the last boundary it reaches.
    uint32_t UpToBoundary() const {
        const uint64_t start = headerValues_ + written_;
        const uint64_t end = start + held_;
        const uint64_t boundary = end - end % kValuesPerBoundary;
        return boundary > start ? static_cast<uint32_t>(boundary - start) : 0;
    }

    bool wholeFrames_;
    std::vector<int32_t> buffer_;
    uint64_t headerValues_ = 0;
    uint32_t held_ = 0;
    uint64_t written_ = 0;
};

class ZrlVoltWriter final : public RawValuesWriter {
public:
    ZrlVoltWriter(const WriterFacts& facts, uint8_t flag)
        : RawValuesWriter(facts, false), flag_(flag) {}

private:
    std::vector<uint8_t> Header(const WholeFile&) override {
        OutputHeader header;
        header.samplesFormat.SetFormat(facts_.facts.frequency, facts_.facts.channels, flag_);
        std::vector<uint8_t> bytes(sizeof header);
        memcpy(bytes.data(), &header, sizeof header);  // written as it lies
        return bytes;
    }

    uint8_t flag_;
};

class WavWriter final : public RawValuesWriter {
public:
    explicit WavWriter(const WriterFacts& facts) : RawValuesWriter(facts, true) {}

private:
    std::vector<uint8_t> Header(const WholeFile& output) override {
        // A stream's sizes cannot be put right at its end.
        form_ = output.newPath.empty() ? WavForm::kStream
                                       : WavFormFor(facts_.facts, facts_.expectedFrames);
        return WavHeader(facts_.facts, facts_.expectedFrames, form_);
    }

    OutputStatus Close(WholeFile& output) override {
        if (form_ == WavForm::kStream) {
            return OutputStatus();
        }
        const uint64_t frames = WrittenValues() / static_cast<uint64_t>(facts_.facts.channels);
        if (!WavHolds(form_, facts_.facts, frames)) {
            return OutputStatus::Failed("the recording held more than its sample count said, " +
                                        std::string("past what a WAV file of 4 GiB holds"));
        }
        const std::vector<uint8_t> header = WavHeader(facts_.facts, frames, form_);
        if (!WriteToFileAt(output.file, 0, header.data(), static_cast<uint32_t>(header.size()))) {
            return SystemFailure();
        }
        return OutputStatus();
    }

    WavForm form_ = WavForm::kRiff;
};

}  // namespace

std::unique_ptr<SampleWriter> MakeZrlVoltWriter(const WriterFacts& facts, uint8_t flag) {
    return std::make_unique<ZrlVoltWriter>(facts, flag);
}

std::unique_ptr<SampleWriter> MakeWavWriter(const WriterFacts& facts) {
    return std::make_unique<WavWriter>(facts);
}
