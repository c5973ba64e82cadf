// The one rule for what a run may replace, whatever format it writes.
#ifndef ZRL2VOLT_OUTPUT_REPLACE_RULE_H_
#define ZRL2VOLT_OUTPUT_REPLACE_RULE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "file.h"
#include "output_status.h"

// A file the run reads from, which the output must never be, and what a
// user is told it is ("the recording itself").
struct KeptFile {
    const char* path = nullptr;  // null when unknown
    const char* what = "";
};

struct ReplaceRule {
    // How many first bytes the format is known by, and whether the `bytes`
    // read (fewer where the file is shorter, never none) begin a file of it.
    uint32_t startBytes = 0;
    bool (*isFormatStart)(const uint8_t* start, size_t bytes) = nullptr;
    // The refusal of a file of any other kind.
    const char* otherFormat = "";
    std::vector<KeptFile> keep;
    // Whether the file's times must be its own to set: a format whose
    // times are part of what it holds cannot replace a file they are not.
    bool keepsTimes = false;
};

// Checks the open file that the output's `path` names against `rule`, on
// that file, so that no other can take its place between a check and a
// write: only an empty file or an earlier one of the format is replaced;
// the run's own files, terminals and disks never; a device or pipe takes a
// stream. Locks a regular file against a second run, for as long as it is
// open.
OutputStatus CheckReplace(OutputHandle existing, const ReplaceRule& rule);

// Opens what `path` names now, for CheckReplace. *existing is kNoFile with
// a good status when there is no file of that name.
OutputStatus OpenExisting(const std::string& path, const ReplaceRule& rule, OutputHandle* existing);

#endif  // ZRL2VOLT_OUTPUT_REPLACE_RULE_H_
