// The export formats' start time as text: a FILETIME (100 ns ticks since
// 1601-01-01 00:00 UTC) in ISO 8601 UTC with all seven decimals it holds,
// "2024-01-01T00:00:49.9800000Z", and back, with nothing lost either way.
#ifndef ZRL2VOLT_OUTPUT_ISO_TIME_H_
#define ZRL2VOLT_OUTPUT_ISO_TIME_H_

#include <cstdint>
#include <string>

// The length of every text IsoTimeText gives.
constexpr size_t kIsoTimeLength = 28;

// "YYYY-MM-DDTHH:MM:SS.fffffffZ"; "" past the end of the year 9999, which
// four digits of year cannot hold.
std::string IsoTimeText(uint64_t fileTime);

// The FILETIME of a text of exactly IsoTimeText's form, a real date and
// time of the years 1601 to 9999; false for anything else.
bool ParseIsoTime(const std::string& text, uint64_t* fileTime);

#endif  // ZRL2VOLT_OUTPUT_ISO_TIME_H_
