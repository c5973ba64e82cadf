#include "reg_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "registry.h"
#include "system_error.h"

namespace {

constexpr int32_t kEnd = -1;
constexpr int32_t kNothing = -2;

// The file's characters: UTF-16LE after its byte-order mark, else UTF-8 or
// the system's 8-bit text, the bytes as they stand.
struct Reader {
    FILE* file = nullptr;
    bool utf16 = false;
    int32_t ahead = kNothing;  // the unit after a high surrogate, when it was no low one
    std::string error;         // why the reading stopped before the end
};

// The next byte, or UTF-16LE code unit; kEnd at the end (an odd last byte is
// dropped) or on a failed read. Inline, as it runs for every byte of a file
// that may be a whole machine's export.
inline int32_t NextUnit(Reader& reader) {
    const int low = getc_unlocked(reader.file);
    const int high = reader.utf16 && low >= 0 ? getc_unlocked(reader.file) : 0;
    if (low < 0 || high < 0) {
        reader.error = ferror(reader.file) != 0 ? SystemErrorText(errno) : reader.error;
        return kEnd;
    }
    return low | high << 8;
}

// The next byte, or code point of UTF-16LE: a surrogate pair joined, either
// half without the other U+FFFD.
int32_t NextCharacter(Reader& reader) {
    const int32_t unit =
        reader.ahead != kNothing ? std::exchange(reader.ahead, kNothing) : NextUnit(reader);
    if (!reader.utf16 || (unit & 0xF800) != 0xD800) {
        return unit;
    }
    reader.ahead = (unit & 0xFC00) == 0xD800 ? NextUnit(reader) : kNothing;
    if ((reader.ahead & 0xFC00) != 0xDC00) {
        return 0xFFFD;
    }
    return 0x10000 + ((unit - 0xD800) << 10) + (std::exchange(reader.ahead, kNothing) - 0xDC00);
}

void AppendUtf8(uint32_t code, std::string* out) {
    const int continuations = code < 0x80 ? 0 : code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    constexpr unsigned char kLeads[] = {0, 0xC0, 0xE0, 0xF0};
    *out += static_cast<char>(kLeads[continuations] | code >> (6 * continuations));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6) {
        *out += static_cast<char>(0x80 | (code >> shift & 0x3F));
    }
}

char Last(std::string_view text) {
    return text.empty() ? '\0' : text.back();
}

// The next line, in UTF-8 from UTF-16LE, without its LF or CRLF end; false
// when it ends the file, or once the reading has failed.
bool TakeLine(Reader& reader, std::string* line) {
    line->clear();
    int32_t c = 0;
    while (line->size() <= kMaxRegistryLineBytes && (c = NextCharacter(reader)) != kEnd &&
           c != '\n') {
        reader.utf16 ? AppendUtf8(c, line) : line->push_back(static_cast<char>(c));
    }
    line->resize(line->size() - (Last(*line) == '\r' ? 1 : 0));
    reader.error =
        line->size() > kMaxRegistryLineBytes ? "a line is longer than 1 MiB" : reader.error;
    return c != kEnd && reader.error.empty();
}

std::string_view Trim(std::string_view text) {
    const size_t start = std::min(text.find_first_not_of(" \t"), text.size());
    return text.substr(start, text.find_last_not_of(" \t") + 1 - start);
}

char First(std::string_view text) {
    return text.empty() ? '\0' : text.front();
}

// Only ASCII letters fold: the names are compared as the bytes they are.
bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

// A quoted string at the start of `text`, with the escapes \\ and \";
// `text` is left after the closing quote.
std::optional<std::string> TakeQuoted(std::string_view& text) {
    std::string out;
    for (size_t i = 1; First(text) == '"' && i < text.size(); ++i) {
        if (text[i] == '"') {
            text.remove_prefix(i + 1);
            return out;
        }
        if (text[i] == '\\' && (++i == text.size() || (text[i] != '\\' && text[i] != '"'))) {
            return std::nullopt;
        }
        out += text[i];
    }
    return std::nullopt;
}

struct Search {
    std::string section;                             // the key's, "[HKEY_LOCAL_MACHINE\...]"
    std::string_view name;                           // of the value
    bool inKey = false;                              // the current section is the key's
    bool continues = false;                          // the line before ended a list in "\"
    RegistryAnswer answer = RegistryAnswer::kNoKey;  // so far in the file
    std::string value;                               // with kFound
};

void ReadLine(Search& search, std::string_view line) {
    line = Trim(line);
    const bool continued = std::exchange(search.continues, false);
    // A section never continues a list: one cut short must not take the next key's name.
    if (First(line) == '[') {
        search.inKey = SameName(line, search.section);
        const bool first = search.inKey && search.answer == RegistryAnswer::kNoKey;
        search.answer = first ? RegistryAnswer::kNoValue : search.answer;
        return;
    }
    if (continued || !search.inKey) {
        search.continues = continued && Last(line) == '\\';
        return;
    }
    // `"name"=data`, or `@=data` of the default value, which is never looked
    // up; either may begin a list that goes on after a trailing "\".
    // Anything else, comments included, says nothing.
    const std::optional<std::string> name = TakeQuoted(line);
    const bool unnamed = !name && First(line) == '@';
    line = Trim(line.substr(unnamed ? 1 : 0));
    if ((!name && !unnamed) || First(line) != '=') {
        return;
    }
    std::string_view data = Trim(line.substr(1));
    const bool quoted = First(data) == '"';
    search.continues = !quoted && Last(data) == '\\';
    const std::optional<std::string> text = TakeQuoted(data);
    // A string cut short or followed by more is no value.
    if (name && SameName(*name, search.name) && (!quoted || (text && Trim(data).empty()))) {
        search.answer = quoted ? RegistryAnswer::kFound : RegistryAnswer::kNotString;
        search.value = text.value_or("");
    }
}

bool IsHeader(std::string_view line) {
    line = Trim(line.substr(line.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0));
    return line == "Windows Registry Editor Version 5.00" || line == "REGEDIT4";
}

}  // namespace

std::string LookUpRegistryString(FILE* file, const char* key, const char* name,
                                 std::string* value) {
    const std::string section =
        std::string("[HKEY_LOCAL_MACHINE") + (*key != '\0' ? "\\" : "") + key + "]";
    Search search{section, name, false, false, RegistryAnswer::kNoKey, ""};
    const int first = getc_unlocked(file);
    // A first byte 0xFF without the rest of UTF-16LE's byte-order mark begins no header.
    const bool noMark = first == 0xFF && getc_unlocked(file) != 0xFE;
    ungetc(first != 0xFF ? first : EOF, file);
    Reader reader{file, first == 0xFF && !noMark, kNothing, ""};
    std::string line;
    // The last line is read too, whether it has its end or is empty.
    bool more = TakeLine(reader, &line);
    const bool header = !noMark && IsHeader(line);
    while (header && more) {
        more = TakeLine(reader, &line);
        ReadLine(search, line);
    }
    *value = search.value;
    if (!reader.error.empty() || !header) {
        return "cannot be read: " +
               (reader.error.empty() ? "not a registry export file" : reader.error);
    }
    const bool tooLong =
        search.answer == RegistryAnswer::kFound && value->size() > kMaxRegistryPathLength;
    return RegistryAnswerText(tooLong ? RegistryAnswer::kTooLong : search.answer, key, name);
}
