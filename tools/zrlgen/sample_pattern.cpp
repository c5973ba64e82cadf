#include "sample_pattern.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

int32_t SineValue(const GeneratorSettings& settings, uint64_t position) {
    const auto channels = static_cast<uint64_t>(settings.channelCount);
    const uint64_t frame = position / channels;
    const double cycles = static_cast<double>(position % channels + 1);
    // The phase within a second keeps the argument small for long recordings.
    const double frequency = settings.frequency;
    const double second = std::floor(static_cast<double>(frame) / frequency);
    const double t = (static_cast<double>(frame) - second * frequency) / frequency;
    return static_cast<int32_t>(std::lround(kSineAmplitude * std::sin(kTwoPi * cycles * t)));
}

}  // namespace

int32_t PatternValue(const GeneratorSettings& settings, uint64_t position) {
    if (settings.pattern == SamplePattern::kSine) {
        return SineValue(settings, position);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(position));
}
