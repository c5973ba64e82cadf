// The facts the info mode reports about a file, and their two written forms:
// plain "name: value" lines and one JSON object a line.
#ifndef ZRL2VOLT_CLI_REPORT_FORMAT_H_
#define ZRL2VOLT_CLI_REPORT_FORMAT_H_

#include <cstdint>
#include <string>
#include <vector>

struct Fact {
    enum Kind { kText, kNumber, kFlag, kNone };
    std::string key;    // the JSON key; the plain form writes its words
    Kind kind = kNone;  // kNone: no value that can be told (JSON null)
    std::string value;  // the text, or the number as JSON writes it
};
using FileReport = std::vector<Fact>;

// A fact whose value cannot be told: JSON null, "unknown" in the plain form.
Fact UnknownFact(const std::string& key);
Fact TextFact(const std::string& key, const std::string& text);
Fact IntegerFact(const std::string& key, int64_t value);
// kNone for a value that is not finite.
Fact NumberFact(const std::string& key, double value);
Fact FlagFact(const std::string& key, bool value);
// A FILETIME in ISO 8601 UTC to the 100 ns it holds; kNone outside the
// years 1601 to 9999.
Fact TimeFact(const std::string& key, uint64_t fileTime);
// `samples` / (`channels` x `frequency`); kNone where that rate is 0 or
// not finite.
Fact SecondsFact(double samples, int32_t channels, double frequency);

// The whole frames of `channels` values that `values` hold; kNone where
// there are no channels.
Fact FramesFact(uint64_t values, int32_t channels);

// A fact's value as the plain form writes it: "unknown" where it has none.
std::string PlainValue(const Fact& fact);

std::string PlainReport(const FileReport& report);
std::string JsonReport(const FileReport& report);

// The JSON string of `bytes`: valid UTF-8 as it stands, escapes where JSON
// needs them, U+FFFD for each byte that is not part of valid UTF-8.
std::string JsonString(const std::string& bytes);

#endif  // ZRL2VOLT_CLI_REPORT_FORMAT_H_
