// The formats that take whole frames, however a recording's blocks cut
// them: CSV rows and the HDF5 dataset's rows.
#ifndef ZRL2VOLT_OUTPUT_FRAME_WRITER_H_
#define ZRL2VOLT_OUTPUT_FRAME_WRITER_H_

#include <vector>

#include "sample_writer.h"

class FrameWriter : public SampleWriter {
public:
    explicit FrameWriter(const WriterFacts& facts);

    int32_t* BlockSpace() override { return values_.data() + held_; }
    OutputStatus Take(WholeFile& output, const int32_t* values, uint32_t count) override;
    uint64_t WrittenValues() const override;

protected:
    // Takes `frames` whole frames of interleaved values.
    virtual OutputStatus TakeFrames(WholeFile& output, const int32_t* values, size_t frames) = 0;

    const WriterFacts facts_;
    uint64_t frames_ = 0;  // taken so far

private:
    std::vector<int32_t> values_;  // a partial frame held over, then the block read after it
    size_t held_ = 0;
};

#endif  // ZRL2VOLT_OUTPUT_FRAME_WRITER_H_
