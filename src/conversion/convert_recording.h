// The conversion run: a recording read through its driver into a ZRLVolt file.
#ifndef ZRL2VOLT_CONVERSION_CONVERT_RECORDING_H_
#define ZRL2VOLT_CONVERSION_CONVERT_RECORDING_H_

// 1 after a complete copy, 0 after a failure, each reported on the console.
int ConvertRecording(const char* inputPath, const char* outputPath);

#endif  // ZRL2VOLT_CONVERSION_CONVERT_RECORDING_H_
