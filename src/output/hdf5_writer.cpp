#include "hdf5_writer.h"

#include "frame_writer.h"
#include "hdf5_file.h"

namespace {

class Hdf5SampleWriter final : public FrameWriter {
public:
    explicit Hdf5SampleWriter(const WriterFacts& facts) : FrameWriter(facts) {}
    ~Hdf5SampleWriter() override {
        std::string ignored;
        CloseHdf5File(&file_, &ignored);
    }
    Hdf5SampleWriter(const Hdf5SampleWriter&) = delete;
    Hdf5SampleWriter& operator=(const Hdf5SampleWriter&) = delete;

    // The library opens its files by name: the new file, which the output
    // created for this run alone, is the one it is given.
    OutputStatus Begin(WholeFile& output) override {
        if (output.newPath.empty()) {
            return OutputStatus::Refused("hdf5 needs a regular file, not a stream");
        }
        std::string reason;
        if (!CreateHdf5File(output.newPath.c_str(), facts_.facts, facts_.source, &file_, &reason)) {
            return OutputStatus::Failed(reason);
        }
        return OutputStatus();
    }

    OutputStatus Finish(WholeFile&) override {
        std::string reason;
        return CloseHdf5File(&file_, &reason) ? OutputStatus() : OutputStatus::Failed(reason);
    }

private:
    OutputStatus TakeFrames(WholeFile&, const int32_t* values, size_t frames) override {
        std::string reason;
        return AppendHdf5Frames(&file_, values, frames, &reason) ? OutputStatus()
                                                                 : OutputStatus::Failed(reason);
    }

    Hdf5Writer file_;
};

}  // namespace

std::unique_ptr<SampleWriter> MakeHdf5Writer(const WriterFacts& facts) {
    return std::make_unique<Hdf5SampleWriter>(facts);
}
