// A ZRLVolt file as a run makes it: begun with its header, written, and
// put under its name whole, with its start time.
#ifndef ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_
#define ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "output_header.h"
#include "output_status.h"
#include "replace_rule.h"
#include "sample_writer.h"
#include "whole_file.h"

// What a failed run keeps of its data, beside the output's name.
constexpr char kPartSuffix[] = ".part";

// The rule by which a ZRLVolt output replaces a file: only an empty one or
// an earlier ZRLVolt file, and none of `keep`.
ReplaceRule ZrlVoltRule(const std::vector<KeptFile>& keep);

// Checks what the name holds for an output of `channelCount` channels,
// then begins the new file with its header; a device or pipe takes the
// header as the start of a stream. Refused, leaving the name as it was,
// when the file must not be written (see ZrlVoltRule and CheckReplace) or
// its header could not be written. Failed, creating nothing, for a channel
// count of 0 or when the file cannot be opened or created. Nothing is left
// to discard after a failure.
OutputStatus CheckOutputFile(const std::string& path, int32_t channelCount,
                             const std::vector<KeptFile>& keep, WholeFile* output);
// The same for a format of its own rule.
OutputStatus CheckOutputByRule(const std::string& path, int32_t channelCount,
                               const ReplaceRule& rule, WholeFile* output);
// Begins the new file with what `writer`'s format puts before the values.
OutputStatus BeginOutputWith(WholeFile* output, SampleWriter& writer);
OutputStatus BeginOutputFile(WholeFile* output, int32_t channelCount, double frequency,
                             uint8_t flag);

// Sets the file's times to `time` (data first, times last), makes sure the
// file system kept them, closes the file and puts it under its name. After
// a failure the new file is left for KeepOutputPart or DiscardWholeFile;
// one whose times were not kept has kTimeNotKept as its reason.
OutputStatus CloseOutputFile(WholeFile* output, const FILETIME& time);

// Puts what was written, closed with its times `time`, under the name with
// kPartSuffix, by the same rule; removes it when that fails.
OutputStatus KeepOutputPart(WholeFile* output, const FILETIME& time,
                            const std::vector<KeptFile>& keep);

#endif  // ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_
