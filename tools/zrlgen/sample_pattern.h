// The value the generator stores at each position of the device's stream.
#ifndef ZRLGEN_SAMPLE_PATTERN_H_
#define ZRLGEN_SAMPLE_PATTERN_H_

#include <cstdint>

#include "generator_settings.h"

// The sine pattern's peak value.
constexpr double kSineAmplitude = 1000000.0;

// ramp: the position itself (its low 32 bits), so that order and gaps show
// after a conversion; sine: channel c carries a sine of c + 1 Hz.
int32_t PatternValue(const GeneratorSettings& settings, uint64_t position);

#endif  // ZRLGEN_SAMPLE_PATTERN_H_
