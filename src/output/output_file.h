// Creating, writing and closing a ZRLVolt file.
#ifndef ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_
#define ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_

#include <cstdint>

#include "file.h"
#include "output_header.h"

// Creates the file anew and writes its header; kNoFile, creating nothing,
// for a channel count of 0 or when the file cannot be created.
OutputHandle CreateOutputFile(const char* path, int32_t channelCount, double frequency,
                              uint8_t flag);

// 1 when all `bytes` were written, -1 otherwise, 0 for kNoFile.
int32_t WriteBlock(OutputHandle file, const void* buffer, uint32_t bytes);

// Sets the file's times to `time` (data first, times last), closes it and
// leaves `*file` at kNoFile.
void CloseOutputFile(OutputHandle* file, const FILETIME* time);

#endif  // ZRL2VOLT_OUTPUT_OUTPUT_FILE_H_
