#include "reg_file.h"

#include <cerrno>
#include <cstdint>
#include <utility>

#include "system_error.h"

namespace {

constexpr std::string_view kHeaders[] = {"Windows Registry Editor Version 5.00", "REGEDIT4"};
constexpr char kNoExport[] = "not a registry export file";
// HKEY_LOCAL_MACHINE in the lower case that key names are compared in.
constexpr std::string_view kHive = "hkey_local_machine";
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// --- Lines ----------------------------------------------------------------

// The file's lines: UTF-16LE after its byte-order mark, else UTF-8 or the
// system's 8-bit text, the bytes as they stand.
struct LineReader {
    FILE* file = nullptr;
    bool utf16 = false;
    std::string error;  // why the reading stopped before the end
};

// Takes the UTF-16LE byte-order mark; a first byte 0xFF without it begins
// no header.
void StartReading(LineReader& reader) {
    const int first = getc_unlocked(reader.file);
    if (first == 0xFF) {
        reader.utf16 = getc_unlocked(reader.file) == 0xFE;
        reader.error = reader.utf16 ? "" : kNoExport;
    } else if (first >= 0) {
        ungetc(first, reader.file);
    }
}

void AppendUtf8(uint32_t code, std::string* out) {
    if (code < 0x80) {
        *out += static_cast<char>(code);
        return;
    }
    const int continuations = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    constexpr unsigned char kLeads[] = {0, 0xC0, 0xE0, 0xF0};
    *out += static_cast<char>(kLeads[continuations] | code >> (6 * continuations));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6) {
        *out += static_cast<char>(0x80 | (code >> shift & 0x3F));
    }
}

// A code unit onto the line; a surrogate without its other half becomes U+FFFD.
void AppendUnit(uint32_t unit, uint32_t* high, std::string* line) {
    const bool isLow = unit >= 0xDC00 && unit < 0xE000;
    if (*high != 0 && isLow) {
        AppendUtf8(0x10000 + ((*high - 0xD800) << 10) + (unit - 0xDC00), line);
        *high = 0;
        return;
    }
    if (*high != 0) {
        AppendUtf8(kReplacementCharacter, line);
    }
    *high = unit >= 0xD800 && unit < 0xDC00 ? unit : 0;
    if (*high == 0) {
        AppendUtf8(isLow ? kReplacementCharacter : unit, line);
    }
}

// The next character: a byte, or a UTF-16LE code unit; -1 at the end (an
// odd last byte is dropped) or on a failed read.
int32_t NextCharacter(LineReader& reader) {
    const int low = getc_unlocked(reader.file);
    const int high = reader.utf16 && low >= 0 ? getc_unlocked(reader.file) : 0;
    if (low < 0 || high < 0) {
        reader.error = ferror(reader.file) != 0 ? SystemErrorText(errno) : reader.error;
        return -1;
    }
    return low | high << 8;
}

// The next line without its LF or CRLF end; false at the end of the file or
// once the reading has failed.
bool TakeLine(LineReader& reader, std::string* line) {
    line->clear();
    bool any = false;
    uint32_t high = 0;
    int32_t c = 0;
    while (line->size() <= kMaxRegistryLineBytes && (c = NextCharacter(reader)) >= 0) {
        any = true;
        if (c == '\n') {
            break;
        }
        if (reader.utf16) {
            AppendUnit(static_cast<uint32_t>(c), &high, line);
        } else {
            *line += static_cast<char>(c);
        }
    }
    if (high != 0) {
        AppendUtf8(kReplacementCharacter, line);
    }
    if (!line->empty() && line->back() == '\r') {
        line->pop_back();
    }
    if (line->size() > kMaxRegistryLineBytes) {
        reader.error = "a line is longer than 1 MiB";
    }
    return any && reader.error.empty();
}

// --- Text -----------------------------------------------------------------

std::string_view TrimBlanks(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A quoted string at the start of `text`, with the escapes \\ and \";
// `text` is left after the closing quote.
bool ParseQuoted(std::string_view& text, std::string* out) {
    out->clear();
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return true;
        }
        if (c == '\\') {
            if (++i == text.size() || (text[i] != '\\' && text[i] != '"')) {
                return false;
            }
            c = text[i];
        }
        *out += c;
    }
    return false;
}

// --- Keys -----------------------------------------------------------------

// `path` is `ancestor` or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view ancestor) {
    return StartsWith(path, ancestor) &&
           (path.size() == ancestor.size() || path[ancestor.size()] == '\\');
}

// A key's full name in lower case, when it is one of HKEY_LOCAL_MACHINE:
// none has an empty part.
bool IsMachineKey(const std::string& name) {
    return IsAtOrBelow(name, kHive) && name.back() != '\\' &&
           name.find("\\\\") == std::string::npos;
}

// --- The lookup -----------------------------------------------------------

struct Search {
    std::string key;         // the full name, in lower case
    std::string name;        // in lower case
    bool inKey = false;      // the current section is the key's
    bool continues = false;  // the line before ended a list in "\"
    RegistryString found;    // so far in the file
};

// A line that begins with "[".
void ReadSection(Search& search, std::string_view line) {
    search.inKey = false;
    if (line.back() != ']') {
        return;
    }
    const std::string_view inside = line.substr(1, line.size() - 2);
    const bool deletion = StartsWith(inside, "-");
    const std::string name = LowerAscii(inside.substr(deletion ? 1 : 0));
    if (!IsMachineKey(name)) {
        return;
    }
    if (!deletion) {
        // A key brings its ancestors into being.
        if (search.found.answer == RegistryAnswer::kNoKey && IsAtOrBelow(name, search.key)) {
            search.found.answer = RegistryAnswer::kNoValue;
        }
        search.inKey = name == search.key;
    } else if (name != kHive && IsAtOrBelow(search.key, name)) {
        // The key or an ancestor: gone until a later section names it again.
        search.found = {};
    }
}

// `"name"=data` or `@=data` of the key.
void ReadValue(Search& search, std::string_view line) {
    std::string name;
    if (StartsWith(line, "@")) {
        line.remove_prefix(1);
    } else if (!ParseQuoted(line, &name)) {
        return;
    }
    line = TrimBlanks(line);
    if (!StartsWith(line, "=")) {
        return;
    }
    const std::string_view data = TrimBlanks(line.substr(1));
    const bool quoted = StartsWith(data, "\"");
    // A list (hex:, hex(N):) goes on on the next line after a trailing "\".
    search.continues = !quoted && !data.empty() && data.back() == '\\';
    if (LowerAscii(name) != search.name) {
        return;
    }
    std::string_view rest = data;
    if (data == "-") {
        search.found.answer = RegistryAnswer::kNoValue;
    } else if (!quoted) {
        search.found.answer = RegistryAnswer::kNotString;
    } else if (ParseQuoted(rest, &name) && TrimBlanks(rest).empty()) {
        search.found.answer = RegistryAnswer::kFound;
        search.found.value = std::move(name);
    }
    // A string cut short or followed by more is no value: the line says nothing.
}

void ReadLine(Search& search, std::string_view line) {
    line = TrimBlanks(line);
    const bool continued = std::exchange(search.continues, false);
    // A section never continues a list: one cut short must not take the next key's name.
    if (StartsWith(line, "[")) {
        ReadSection(search, line);
    } else if (continued) {
        search.continues = !line.empty() && line.back() == '\\';
    } else if (search.inKey && (StartsWith(line, "@") || StartsWith(line, "\""))) {
        ReadValue(search, line);
    }
    // Anything else, comments and other keys' values included, says nothing.
}

bool IsHeader(std::string_view line) {
    if (StartsWith(line, "\xEF\xBB\xBF")) {
        line.remove_prefix(3);  // UTF-8's byte-order mark
    }
    line = TrimBlanks(line);
    return line == kHeaders[0] || line == kHeaders[1];
}

RegistryString Unreadable(const std::string& why) {
    RegistryString unreadable;
    unreadable.error = why;
    return unreadable;
}

}  // namespace

RegistryString LookUpRegistryString(FILE* file, std::string_view key, std::string_view name) {
    Search search;
    search.key = std::string(kHive) + (key.empty() ? "" : "\\") + LowerAscii(key);
    search.name = LowerAscii(name);
    // The hive is always there.
    search.found.answer = key.empty() ? RegistryAnswer::kNoValue : RegistryAnswer::kNoKey;
    LineReader reader;
    reader.file = file;
    StartReading(reader);
    std::string line;
    if (!TakeLine(reader, &line) || !IsHeader(line)) {
        return Unreadable(reader.error.empty() ? kNoExport : reader.error);
    }
    while (TakeLine(reader, &line)) {
        ReadLine(search, line);
    }
    return reader.error.empty() ? search.found : Unreadable(reader.error);
}
