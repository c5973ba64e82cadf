// Creating, writing and closing a ZRLVolt file.
#ifndef ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_
#define ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "file.h"
#include "output_header.h"

// A file the run reads from, which the output must never be, and what a
// user is told it is ("the recording itself").
struct KeptFile {
    const char* path = nullptr;  // null when unknown
    const char* what = "";
};

// Why a run has no output file.
struct OutputFailure {
    bool refused = false;  // it must not be written, and was left as it was
    std::string reason;    // for the user, after the file's name
};

// Creates the file, or replaces an earlier ZRLVolt file or an empty one, and
// writes its header; a device or pipe takes the header as the start of a
// stream. kNoFile, creating nothing, for a channel count of 0 or when the
// file cannot be opened. kNoFile, refused, when the file must not be
// written, leaving it as it was: it is one of the files in `keep`, the
// run's own standard output or error, a terminal or a disk, it holds
// something else than a ZRLVolt file, another run holds it, or its times
// cannot be set, so that it would lose its start time; and when its header
// could not be written.
OutputHandle CreateOutputFile(const char* path, int32_t channelCount, double frequency,
                              uint8_t flag, const std::vector<KeptFile>& keep,
                              OutputFailure* failure);

// 1 when all `bytes` were written, -1 otherwise with `*reason` set, 0 for
// kNoFile.
int32_t WriteBlock(OutputHandle file, const void* buffer, uint32_t bytes, std::string* reason);

// Sets a regular file's times to `time` (data first, times last), makes sure
// the file system kept them, closes the file and leaves `*file` at kNoFile.
// 1 after a good close, -1 with `*reason` set when the times were not kept
// or the close failed, 0 for kNoFile.
int32_t CloseOutputFile(OutputHandle* file, const FILETIME* time, std::string* reason);

#endif  // ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_
