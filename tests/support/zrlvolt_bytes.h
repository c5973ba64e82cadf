// A ZRLVolt file's bytes as its format lays them out, built here from the
// bytes alone and not from the tool's header code, so that comparing with
// them checks the tool.
#ifndef ZRL2VOLT_TESTS_SUPPORT_ZRLVOLT_BYTES_H_
#define ZRL2VOLT_TESTS_SUPPORT_ZRLVOLT_BYTES_H_

#include <cstdint>
#include <string>

// The three chunks: ZAMTIKFFS, SAMPLES_FORMAT with its figures and the flag
// code (1 for a conversion's flag 0), SAMPLES_RECORD of unknown size.
std::string ZrlvoltHeaderBytes(int32_t channels, double frequency, uint8_t flagCode = 1);

// The samples of a ramp recording from stream position `first` on: first,
// first + 1, ..., as signed 32-bit little-endian values.
std::string RampSampleBytes(int32_t first, int32_t count);

#endif  // ZRL2VOLT_TESTS_SUPPORT_ZRLVOLT_BYTES_H_
