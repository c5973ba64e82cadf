// What every export format records of a conversion, and what none can hold.
#ifndef ZRL2VOLT_OUTPUT_EXPORT_FACTS_H_
#define ZRL2VOLT_OUTPUT_EXPORT_FACTS_H_

#include <cstdint>
#include <string>

struct ExportFacts {
    int32_t channels = 0;
    double frequency = 0;        // frames per second, as the recording gives it
    uint64_t startFileTime = 0;  // the time of frame 0
};

// "" when some export can hold the facts; otherwise why none can: no
// channels, or a start that four digits of year cannot write.
std::string ExportRefusal(const ExportFacts& facts);

// The frequency as the reasons show it: the shortest digits that read back
// as the same double ("0.5", "1000", "nan").
std::string FrequencyText(double frequency);

#endif  // ZRL2VOLT_OUTPUT_EXPORT_FACTS_H_
