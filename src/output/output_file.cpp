#include "output_file.h"

#include "raw_values_writer.h"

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

OutputStatus CheckOutputByRule(const std::string& path, int32_t channelCount,
                               const ReplaceRule& rule, WholeFile* output) {
    *output = WholeFile();
    if (channelCount == 0) {
        return OutputStatus::Failed("no channels: nothing to write");
    }
    return OpenWholeFile(path, rule, output);
}

OutputStatus CheckOutputFile(const std::string& path, int32_t channelCount,
                             const std::vector<KeptFile>& keep, WholeFile* output) {
    return CheckOutputByRule(path, channelCount, ZrlVoltRule(keep), output);
}

OutputStatus BeginOutputWith(WholeFile* output, SampleWriter& writer) {
    OutputStatus status = StartWholeFile(output);
    if (status.ok()) {
        status = writer.Begin(*output);
        // What a format begins with not written is a file left as it was.
        status.kind = status.ok() ? OutputStatus::kDone : OutputStatus::kRefused;
    }
    if (!status.ok()) {
        DiscardWholeFile(output);
    }
    return status;
}

OutputStatus BeginOutputFile(WholeFile* output, int32_t channelCount, double frequency,
                             uint8_t flag) {
    WriterFacts facts;
    facts.facts.channels = channelCount;
    facts.facts.frequency = frequency;
    facts.blockValues = 1;
    const std::unique_ptr<SampleWriter> writer = MakeZrlVoltWriter(facts, flag);
    return BeginOutputWith(output, *writer);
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
