// What a file of each format holds around the values: the header a format
// begins with, how the values are written, and what it puts at its end. A
// writer takes the values block by block as the recording delivers them.
#ifndef ZRL2VOLT_OUTPUT_SAMPLE_WRITER_H_
#define ZRL2VOLT_OUTPUT_SAMPLE_WRITER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export_facts.h"
#include "output_format.h"
#include "output_status.h"
#include "replace_rule.h"
#include "whole_file.h"

// Every write but the last ends on a multiple of this in the file, where
// the system takes it fastest.
constexpr uint32_t kWriteBoundary = 32768;

class SampleWriter {
public:
    virtual ~SampleWriter() = default;

    // Writes what comes before the values into the begun output.
    virtual OutputStatus Begin(WholeFile& output) = 0;

    // Where the next block is read: room for the most values a block brings.
    virtual int32_t* BlockSpace() = 0;

    // Takes the `count` values at `values`, which lie at or after
    // BlockSpace(), just delivered.
    virtual OutputStatus Take(WholeFile& output, const int32_t* values, uint32_t count) = 0;

    // Writes what is still held and what the format puts after the values.
    virtual OutputStatus Finish(WholeFile& output) = 0;

    // The values the file holds so far; a ZRLVolt file's whole frames and
    // what follows them, the other formats' whole frames only.
    virtual uint64_t WrittenValues() const = 0;
};

// What a writer needs of the recording.
struct WriterFacts {
    ExportFacts facts;
    uint64_t expectedFrames = 0;  // as the recording's sample count says
    uint32_t blockValues = 0;     // the most values one block brings
    std::string source;           // the recording's file name
};

// The rule by which an output of `format` replaces a file.
ReplaceRule FormatRule(OutputFormat format, const std::vector<KeptFile>& keep);

// "" when a file of `format` can hold the recording; otherwise why not,
// before the output is touched.
std::string FormatRefusal(OutputFormat format, const ExportFacts& facts);

std::unique_ptr<SampleWriter> MakeSampleWriter(OutputFormat format, const WriterFacts& facts);

#endif  // ZRL2VOLT_OUTPUT_SAMPLE_WRITER_H_
