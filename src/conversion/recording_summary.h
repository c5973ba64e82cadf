// The summary of a recording that a conversion prints before it copies.
#ifndef ZRL2VOLT_CONVERSION_RECORDING_SUMMARY_H_
#define ZRL2VOLT_CONVERSION_RECORDING_SUMMARY_H_

#include "recording_info.h"

void PrintRecordingSummary(const char* inputPath, const RecordingInfo& info);

#endif  // ZRL2VOLT_CONVERSION_RECORDING_SUMMARY_H_
