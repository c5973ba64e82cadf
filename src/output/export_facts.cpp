#include "export_facts.h"

#include <charconv>
#include <cmath>

#include "iso_time.h"

std::string ExportRefusal(const ExportFacts& facts) {
    if (facts.channels < 1) {
        return "no channels: nothing to write";
    }
    if (IsoTimeText(facts.startFileTime).empty()) {
        return "its start lies past the year 9999, which no export can write";
    }
    return "";
}

std::string FrequencyText(double frequency) {
    if (std::isnan(frequency)) {
        return "nan";
    }
    if (std::isinf(frequency)) {
        return frequency < 0 ? "-inf" : "inf";
    }
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, frequency);
    return std::string(digits, written.ptr);
}
