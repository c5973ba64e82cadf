#include "reg_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "system_error.h"

namespace {

constexpr char kNoExport[] = "not a registry export file";
constexpr uint32_t kReplacement = 0xFFFD;

// The file's lines: UTF-16LE after its byte-order mark, else UTF-8 or the
// system's 8-bit text, the bytes as they stand.
struct LineReader {
    FILE* file = nullptr;
    bool utf16 = false;
    std::string error;  // why the reading stopped before the end
};

void AppendUtf8(uint32_t code, std::string* out) {
    const int continuations = code < 0x80 ? 0 : code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    constexpr unsigned char kLeads[] = {0, 0xC0, 0xE0, 0xF0};
    *out += static_cast<char>(kLeads[continuations] | code >> (6 * continuations));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6) {
        *out += static_cast<char>(0x80 | (code >> shift & 0x3F));
    }
}

// A code unit onto the line, `*high` holding a high surrogate until its low
// one comes; a surrogate without its other half becomes U+FFFD.
void AppendUnit(uint32_t unit, uint32_t* high, std::string* line) {
    const bool isLow = unit - 0xDC00 < 0x400;
    const uint32_t waiting = std::exchange(*high, unit - 0xD800 < 0x400 ? unit : 0);
    if (waiting != 0) {
        AppendUtf8(isLow ? 0x10000 + ((waiting - 0xD800) << 10) + (unit - 0xDC00) : kReplacement,
                   line);
    }
    if (*high == 0 && (waiting == 0 || !isLow)) {
        AppendUtf8(isLow ? kReplacement : unit, line);
    }
}

// The next byte, or UTF-16LE code unit; -1 at the end (an odd last byte is
// dropped) or on a failed read.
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
    while (line->size() <= kMaxRegistryLineBytes && (c = NextCharacter(reader)) >= 0 &&
           (any = true) && c != '\n') {
        reader.utf16 ? AppendUnit(static_cast<uint32_t>(c), &high, line)
                     : line->push_back(static_cast<char>(c));
    }
    if (high != 0) {
        AppendUtf8(kReplacement, line);
    }
    if (!line->empty() && line->back() == '\r') {
        line->pop_back();
    }
    if (line->size() > kMaxRegistryLineBytes) {
        reader.error = "a line is longer than 1 MiB";
    }
    return any && reader.error.empty();
}

std::string_view TrimBlanks(std::string_view text) {
    const size_t start = std::min(text.find_first_not_of(" \t"), text.size());
    return text.substr(start, text.find_last_not_of(" \t") + 1 - start);
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower;
}

// The first or last character of `text`, or NUL.
char End(std::string_view text, bool last = false) {
    return text.empty() ? '\0' : last ? text.back() : text.front();
}

// A quoted string at the start of `text`, with the escapes \\ and \";
// `text` is left after the closing quote.
bool ParseQuoted(std::string_view& text, std::string* out) {
    out->clear();
    for (size_t i = 1; End(text) == '"' && i < text.size(); ++i) {
        if (text[i] == '"') {
            text.remove_prefix(i + 1);
            return true;
        }
        if (text[i] == '\\' && (++i == text.size() || (text[i] != '\\' && text[i] != '"'))) {
            return false;
        }
        *out += text[i];
    }
    return false;
}

struct Search {
    std::string key;         // the full name, in lower case
    std::string name;        // in lower case
    bool inKey = false;      // the current section is the key's
    bool continues = false;  // the line before ended a list in "\"
    RegistryString found;    // so far in the file
};

// `"name"=data`, or `@=data` of the default value, which is never looked up;
// either may begin a list that goes on after a trailing "\".
void ReadValue(Search& search, std::string_view line) {
    std::string name;
    const bool named = ParseQuoted(line, &name);
    line = TrimBlanks(named ? line : line.substr(End(line) == '@' ? 1 : line.size()));
    if (End(line) != '=') {
        return;
    }
    std::string_view data = TrimBlanks(line.substr(1));
    const bool quoted = End(data) == '"';
    search.continues = !quoted && End(data, true) == '\\';
    if (!named || LowerAscii(name) != search.name) {
        return;
    }
    if (!quoted) {
        search.found.answer = RegistryAnswer::kNotString;
    } else if (ParseQuoted(data, &name) && TrimBlanks(data).empty()) {
        search.found.answer = RegistryAnswer::kFound;
        search.found.value = std::move(name);
    }
    // A string cut short or followed by more is no value: the line says nothing.
}

void ReadLine(Search& search, std::string_view line) {
    line = TrimBlanks(line);
    const bool continued = std::exchange(search.continues, false);
    // A section never continues a list: one cut short must not take the next key's name.
    if (End(line) == '[') {
        search.inKey =
            End(line, true) == ']' && LowerAscii(line.substr(1, line.size() - 2)) == search.key;
        if (search.inKey && search.found.answer == RegistryAnswer::kNoKey) {
            search.found.answer = RegistryAnswer::kNoValue;
        }
    } else if (continued) {
        search.continues = End(line, true) == '\\';
    } else if (search.inKey && (End(line) == '"' || End(line) == '@')) {
        ReadValue(search, line);
    }
    // Anything else, comments and other keys' values included, says nothing.
}

bool IsHeader(std::string_view line) {
    line = TrimBlanks(line.substr(line.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0));
    return line == "Windows Registry Editor Version 5.00" || line == "REGEDIT4";
}

}  // namespace

RegistryString LookUpRegistryString(FILE* file, std::string_view key, std::string_view name) {
    Search search;
    search.key = LowerAscii(std::string("HKEY_LOCAL_MACHINE") + (key.empty() ? "" : "\\") +
                            std::string(key));
    search.name = LowerAscii(name);
    LineReader reader;
    reader.file = file;
    // A first byte 0xFF without the rest of UTF-16LE's byte-order mark begins no header.
    const int first = getc_unlocked(file);
    if (first == 0xFF) {
        reader.utf16 = getc_unlocked(file) == 0xFE;
        reader.error = reader.utf16 ? "" : kNoExport;
    } else if (first >= 0) {
        ungetc(first, file);
    }
    std::string line;
    if (!TakeLine(reader, &line) || !IsHeader(line)) {
        reader.error = reader.error.empty() ? kNoExport : reader.error;
    }
    while (reader.error.empty() && TakeLine(reader, &line)) {
        ReadLine(search, line);
    }
    if (!reader.error.empty()) {
        search.found = {RegistryAnswer::kNoKey, "", reader.error};
    }
    return search.found;
}
