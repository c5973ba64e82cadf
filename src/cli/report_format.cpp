#include "report_format.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "iso_time.h"

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0.
size_t Utf8SequenceLength(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = code << 6 | (next & 0x3F);
    }
    // Neither overlong, nor a surrogate, nor past the last code point.
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid =
        code >= kSmallest[length] && (code < 0xD800 || code > 0xDFFF) && code <= 0x10FFFF;
    return valid ? length : 0;
}

std::string EscapedAscii(char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
        char escape[8];
        snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
        return escape;
    }
    return std::string(1, c);
}

std::string Words(const std::string& key) {
    std::string words = key;
    for (char& c : words) {
        c = c == '_' ? ' ' : c;
    }
    return words;
}

std::string JsonValue(const Fact& fact) {
    switch (fact.kind) {
        case Fact::kText:
            return JsonString(fact.value);
        case Fact::kNone:
            return "null";
        default:
            return fact.value;
    }
}

}  // namespace

Fact UnknownFact(const std::string& key) {
    return {key, Fact::kNone, ""};
}

Fact TextFact(const std::string& key, const std::string& text) {
    return {key, Fact::kText, text};
}

Fact IntegerFact(const std::string& key, int64_t value) {
    return {key, Fact::kNumber, std::to_string(value)};
}

Fact NumberFact(const std::string& key, double value) {
    if (!std::isfinite(value)) {
        return UnknownFact(key);
    }
    // The shortest digits that read back as the same double.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return {key, Fact::kNumber, std::string(digits, written.ptr)};
}

Fact FlagFact(const std::string& key, bool value) {
    return {key, Fact::kFlag, value ? "true" : "false"};
}

Fact TimeFact(const std::string& key, uint64_t fileTime) {
    const std::string text = IsoTimeText(fileTime);
    return {key, text.empty() ? Fact::kNone : Fact::kText, text};
}

Fact SecondsFact(double samples, int32_t channels, double frequency) {
    const double rate = static_cast<double>(channels) * frequency;
    if (rate == 0.0 || !std::isfinite(rate)) {
        return UnknownFact("seconds");
    }
    return NumberFact("seconds", samples / rate);
}

Fact FramesFact(uint64_t values, int32_t channels) {
    if (channels <= 0) {
        return UnknownFact("frames");
    }
    return IntegerFact("frames", static_cast<int64_t>(values / static_cast<uint64_t>(channels)));
}

std::string PlainValue(const Fact& fact) {
    switch (fact.kind) {
        case Fact::kFlag:
            return fact.value == "true" ? "yes" : "no";
        case Fact::kNone:
            return "unknown";
        default:
            return fact.value;
    }
}

std::string PlainReport(const FileReport& report) {
    std::string text;
    for (const Fact& fact : report) {
        text += Words(fact.key) + ": " + PlainValue(fact) + "\n";
    }
    return text;
}

std::string JsonReport(const FileReport& report) {
    std::string text = "{";
    for (const Fact& fact : report) {
        text += (text.size() > 1 ? "," : "") + JsonString(fact.key) + ":" + JsonValue(fact);
    }
    return text + "}\n";
}

std::string JsonString(const std::string& bytes) {
    std::string json = "\"";
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0) {
            json += "\\ufffd";
            ++at;
        } else if (length == 1) {
            json += EscapedAscii(bytes[at++]);
        } else {
            json.append(bytes, at, length);
            at += length;
        }
    }
    return json + "\"";
}
