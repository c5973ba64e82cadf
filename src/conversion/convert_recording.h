// The conversion run: a recording read through its driver into a ZRLVolt file.
#ifndef ZRL2VOLT_CONVERSION_CONVERT_RECORDING_H_
#define ZRL2VOLT_CONVERSION_CONVERT_RECORDING_H_

#include <cstdint>

#include "output_format.h"

// What a complete conversion wrote.
struct SavedFacts {
    uint64_t frames = 0;   // whole frames
    uint64_t start = 0;    // the FILETIME of the first
    double frequency = 0;  // frames a second
};

// 1 after a complete copy into a file of `format`, 0 after a failure, each
// reported on the console; `saved`, where given, says what a complete one
// wrote.
int ConvertRecording(const char* inputPath, const char* outputPath,
                     OutputFormat format = OutputFormat::kZrlvolt, SavedFacts* saved = nullptr);

#endif  // ZRL2VOLT_CONVERSION_CONVERT_RECORDING_H_
