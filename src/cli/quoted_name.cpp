#include "quoted_name.h"

#include <cstdio>

namespace {

// The bytes at `at` that a terminal acts on: 1 for a C0 control or DEL, 2
// for a C1 control in UTF-8 (U+0080 to U+009F); 0 for a byte it shows.
size_t ControlLength(const std::string& name, size_t at) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte < 0x20 || byte == 0x7F) {
        return 1;
    }
    const bool c1 = byte == 0xC2 && at + 1 < name.size() &&
                    static_cast<unsigned char>(name[at + 1]) >= 0x80 &&
                    static_cast<unsigned char>(name[at + 1]) <= 0x9F;
    return c1 ? 2 : 0;
}

bool NeedsQuotes(const std::string& name) {
    for (size_t at = 0; at < name.size(); ++at) {
        if (ControlLength(name, at) != 0) {
            return true;
        }
    }
    return false;
}

// A byte inside $'...', as a shell's ANSI-C quoting reads it back.
std::string Escaped(unsigned char byte) {
    static const char kNamed[] = "abtnvfr";  // the escapes of bytes 7 to 13
    if (byte >= 7 && byte <= 13) {
        return std::string("\\") + kNamed[byte - 7];
    }
    char octal[8];
    snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(byte));
    return octal;
}

}  // namespace

std::string QuotedName(const std::string& name) {
    if (!NeedsQuotes(name)) {
        return name;
    }
    // Single quotes throughout; each control run leaves them for $'...'.
    std::string quoted = "'";
    bool escaping = false;
    for (size_t at = 0; at < name.size();) {
        const size_t control = ControlLength(name, at);
        if (control != 0) {
            quoted += escaping ? "" : "'$'";
            escaping = true;
            for (size_t i = 0; i < control; ++i) {
                quoted += Escaped(static_cast<unsigned char>(name[at + i]));
            }
            at += control;
            continue;
        }
        if (name[at] == '\'') {
            quoted += "'\\''";  // closes either quoting, then opens the single one again
        } else {
            quoted += escaping ? "''" : "";
            quoted += name[at];
        }
        escaping = false;
        ++at;
    }
    return quoted + "'";
}
