#include "frame_writer.h"

#include <algorithm>
#include <cstring>

FrameWriter::FrameWriter(const WriterFacts& facts)
    : facts_(facts),
      values_(std::max<size_t>(2 * size_t{facts.blockValues},
                               static_cast<size_t>(facts.facts.channels) + facts.blockValues)) {}

OutputStatus FrameWriter::Take(WholeFile& output, const int32_t* values, uint32_t count) {
    int32_t* read = values_.data() + held_;
    if (values != read) {
        memmove(read, values, count * sizeof(int32_t));
    }
    held_ += count;
    const auto channels = static_cast<size_t>(facts_.facts.channels);
    const size_t frames = held_ / channels;
    if (frames == 0) {
        return OutputStatus();
    }
    OutputStatus status = TakeFrames(output, values_.data(), frames);
    frames_ += frames;
    held_ -= frames * channels;
    memmove(values_.data(), values_.data() + frames * channels, held_ * sizeof(int32_t));
    return status;
}

uint64_t FrameWriter::WrittenValues() const {
    return frames_ * static_cast<uint64_t>(facts_.facts.channels);
}
