// Creating, writing and closing a ZRLVolt file.
#ifndef ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_
#define ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_

#include <cstdint>
#include <vector>

#include "file.h"
#include "output_header.h"

// Creates the file, or replaces an earlier ZRLVolt file or an empty one, and
// writes its header; a device or pipe takes the header as the start of a
// stream. kNoFile, creating nothing, for a channel count of 0 or when the
// file cannot be opened. kNoFile with `*refused` set when the file must not
// be written, leaving it as it was: it is one of the files in `keep` (the
// ones the run reads from), it holds something else than a ZRLVolt file, or
// another run holds it; and when its header could not be written.
OutputHandle CreateOutputFile(const char* path, int32_t channelCount, double frequency,
                              uint8_t flag, const std::vector<const char*>& keep, bool* refused);

// 1 when all `bytes` were written, -1 otherwise, 0 for kNoFile.
int32_t WriteBlock(OutputHandle file, const void* buffer, uint32_t bytes);

// Sets a regular file's times to `time` (data first, times last), closes the
// file and leaves `*file` at kNoFile. 1 after a good close, -1 when the
// close failed, 0 for kNoFile.
int32_t CloseOutputFile(OutputHandle* file, const FILETIME* time);

#endif  // ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_
