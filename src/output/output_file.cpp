#include "output_file.h"

namespace {

bool IsZrlVoltStart(const uint8_t* start, size_t bytes) {
    return IsOutputFileStart(start, bytes);
}

}  // namespace

ReplaceRule ZrlVoltRule(const std::vector<KeptFile>& keep) {
    ReplaceRule rule;
    rule.startBytes = kChunkNameSize;
    rule.isFormatStart = IsZrlVoltStart;
    rule.otherFormat = "not a ZRLVolt file; left as it is";
    rule.keep = keep;
    // Its start time is the one fact of the format kept outside the file.
    rule.keepsTimes = true;
    return rule;
}

OutputStatus CheckOutputFile(const std::string& path, int32_t channelCount,
                             const std::vector<KeptFile>& keep, WholeFile* output) {
    *output = WholeFile();
    if (channelCount == 0) {
        return OutputStatus::Failed("no channels: nothing to write");
    }
    return OpenWholeFile(path, ZrlVoltRule(keep), output);
}

OutputStatus BeginOutputFile(WholeFile* output, int32_t channelCount, double frequency,
                             uint8_t flag) {
    OutputStatus status = StartWholeFile(output);
    if (!status.ok()) {
        DiscardWholeFile(output);
        return status;
    }
    OutputHeader header;
    header.samplesFormat.SetFormat(frequency, channelCount, flag);
    if (!header.WriteTo(output->file)) {
        status = SystemFailure();
        status.kind = OutputStatus::kRefused;
        DiscardWholeFile(output);
    }
    return status;
}

OutputStatus CloseOutputFile(WholeFile* output, const FILETIME& time) {
    const OutputStatus status = StampWholeFile(*output, time);
    return status.ok() ? PlaceWholeFile(output) : status;
}

OutputStatus KeepOutputPart(WholeFile* output, const FILETIME& time,
                            const std::vector<KeptFile>& keep) {
    // A time the file system clamps is kept as it is: the user is told.
    StampWholeFile(*output, time);
    OutputStatus status = PlaceWholeFileAs(output, kPartSuffix, ZrlVoltRule(keep));
    DiscardWholeFile(output);
    return status;
}
