#include "reg_file.h"

#include "registry.h"

namespace {

constexpr std::string_view kUnicodeHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kAnsiHeader = "REGEDIT4";
constexpr std::string_view kHive = "HKEY_LOCAL_MACHINE";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr uint32_t kRegMultiSz = 7;
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// --- Text ---------------------------------------------------------------

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = LowerAscii(c);
    }
    return lower;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           LowerAscii(text.substr(0, prefix.size())) == LowerAscii(prefix);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = LowerAscii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// `digits` of one to eight hex digits, nothing else.
bool ParseHexNumber(std::string_view digits, uint32_t* number) {
    if (digits.empty() || digits.size() > 8) {
        return false;
    }
    *number = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return false;
        }
        *number = *number << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

// --- UTF-16LE to UTF-8 ----------------------------------------------------

void AppendUtf8(uint32_t code, std::string* out) {
    if (code < 0x80) {
        *out += static_cast<char>(code);
    } else if (code < 0x800) {
        *out += static_cast<char>(0xC0 | code >> 6);
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out += static_cast<char>(0xE0 | code >> 12);
        *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | code >> 18);
        *out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

uint32_t CodeUnitAt(std::string_view bytes, size_t index) {
    return static_cast<uint8_t>(bytes[2 * index]) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[2 * index + 1])) << 8;
}

// Unpaired surrogates become U+FFFD and an odd last byte is dropped, as the
// system's own conversion does.
std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        uint32_t code = CodeUnitAt(bytes, i);
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units) {
            const uint32_t low = CodeUnitAt(bytes, i + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(code >= 0xD800 && code < 0xE000 ? kReplacementCharacter : code, &out);
    }
    return out;
}

// The file as UTF-8 text, whichever of its encodings it came in.
std::string DecodeFile(std::string_view bytes) {
    if (StartsWith(bytes, kUtf16LeBom)) {
        return Utf16LeToUtf8(bytes.substr(kUtf16LeBom.size()));
    }
    if (StartsWith(bytes, kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
    }
    return std::string(bytes);
}

// --- Lines ----------------------------------------------------------------

struct LineReader {
    std::string_view text;
    size_t position = 0;
};

// The next line without its LF or CRLF end; false at the end of the text.
bool NextLine(LineReader& reader, std::string_view* line) {
    if (reader.position >= reader.text.size()) {
        return false;
    }
    const std::string_view rest = reader.text.substr(reader.position);
    const size_t end = rest.find('\n');
    *line = rest.substr(0, end);
    reader.position += end == std::string_view::npos ? rest.size() : end + 1;
    if (!line->empty() && line->back() == '\r') {
        line->remove_suffix(1);
    }
    return true;
}

// --- Keys -----------------------------------------------------------------

// `path` below the hive in lower case; false for an empty component, which
// no key name can be.
bool NormalizeKeyPath(std::string_view path, std::string* normalized) {
    *normalized = LowerAscii(path);
    if (normalized->empty()) {
        return true;
    }
    size_t start = 0;
    for (size_t end = normalized->find('\\'); end != std::string::npos;
         end = normalized->find('\\', start)) {
        if (end == start) {
            return false;
        }
        start = end + 1;
    }
    return start < normalized->size();
}

// The path below HKEY_LOCAL_MACHINE of a full key name; false for another
// hive or a name no key can have.
bool MachineKeyPath(std::string_view name, std::string* path) {
    if (!StartsWithNoCase(name, kHive)) {
        return false;
    }
    name.remove_prefix(kHive.size());
    if (name.empty()) {
        path->clear();
        return true;
    }
    return name.front() == '\\' && NormalizeKeyPath(name.substr(1), path);
}

std::string ParentPath(const std::string& path) {
    const size_t separator = path.rfind('\\');
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// Removes the key and everything below it. Its parent stays, even where
// only the removed keys implied it.
void DeleteKey(RegistryFile& file, const std::string& path) {
    if (path.empty()) {
        return;  // The hive itself cannot be deleted.
    }
    bool found = file.keys.erase(path) > 0;
    const std::string prefix = path + '\\';
    auto below = file.keys.lower_bound(prefix);
    while (below != file.keys.end() && StartsWith(below->first, prefix)) {
        below = file.keys.erase(below);
        found = true;
    }
    if (found) {
        file.keys[ParentPath(path)];
    }
}

// --- Values ---------------------------------------------------------------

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

// Comma-separated two-digit hex bytes; an empty list is no bytes.
bool ParseHexBytes(std::string_view list, std::string* bytes) {
    if (TrimBlanks(list).empty()) {
        return true;
    }
    while (true) {
        const size_t comma = list.find(',');
        const std::string_view item = TrimBlanks(list.substr(0, comma));
        uint32_t byte = 0;
        if (item.size() != 2 || !ParseHexNumber(item, &byte)) {
            return false;
        }
        *bytes += static_cast<char>(byte);
        if (comma == std::string_view::npos) {
            return true;
        }
        list.remove_prefix(comma + 1);
    }
}

// The line that continues a hex list. A section never does: a list cut
// short must not take the next key's name, and its values with it.
bool NextContinuation(LineReader& reader, std::string_view* line) {
    LineReader ahead = reader;
    if (!NextLine(ahead, line) || StartsWith(TrimBlanks(*line), "[")) {
        return false;
    }
    reader = ahead;
    return true;
}

// A hex list that continues on the next line wherever a line ends in "\".
bool ParseHexList(std::string_view first, LineReader& reader, std::string* bytes) {
    std::string joined(TrimBlanks(first));
    std::string_view line;
    while (!joined.empty() && joined.back() == '\\' && NextContinuation(reader, &line)) {
        joined.pop_back();
        joined += TrimBlanks(line);
    }
    return ParseHexBytes(joined, bytes);
}

// "hex:" or "hex(N):" with its type; `text` is left after the colon.
bool ParseHexType(std::string_view& text, uint32_t* type) {
    if (StartsWithNoCase(text, "hex:")) {
        *type = kRegBinary;
        text.remove_prefix(4);
        return true;
    }
    const size_t close = text.find("):");
    if (!StartsWithNoCase(text, "hex(") || close == std::string_view::npos ||
        !ParseHexNumber(text.substr(4, close - 4), type)) {
        return false;
    }
    text.remove_prefix(close + 2);
    return true;
}

bool IsUtf16String(uint32_t type) {
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

bool ParseHexValue(std::string_view text, LineReader& reader, bool unicode, RegistryValue* value) {
    if (!ParseHexType(text, &value->type) || !ParseHexList(text, reader, &value->data)) {
        return false;
    }
    if (unicode && IsUtf16String(value->type)) {
        value->data = Utf16LeToUtf8(value->data);
    }
    return true;
}

bool ParseDword(std::string_view text, RegistryValue* value) {
    text = TrimBlanks(text.substr(6));
    uint32_t number = 0;
    if (text.size() != 8 || !ParseHexNumber(text, &number)) {
        return false;
    }
    value->type = kRegDword;
    for (int shift = 0; shift < 32; shift += 8) {
        value->data += static_cast<char>(number >> shift & 0xFF);
    }
    return true;
}

bool ParseString(std::string_view text, RegistryValue* value) {
    if (!ParseQuoted(text, &value->data) || !TrimBlanks(text).empty()) {
        return false;
    }
    value->type = kRegSz;
    value->data += '\0';
    return true;
}

// The data after "=", in any of its forms but deletion.
bool ParseValueData(std::string_view text, LineReader& reader, bool unicode, RegistryValue* value) {
    if (StartsWith(text, "\"")) {
        return ParseString(text, value);
    }
    if (StartsWithNoCase(text, "dword:")) {
        return ParseDword(text, value);
    }
    return ParseHexValue(text, reader, unicode, value);
}

// --- Lines of the file ----------------------------------------------------

struct ParseState {
    RegistryFile file;
    RegistryValues* key = nullptr;  // the section's key; null outside the hive
    bool unicode = false;
};

void ParseSection(std::string_view line, ParseState& state) {
    state.key = nullptr;
    line = TrimBlanks(line);
    if (line.size() < 2 || line.back() != ']') {
        return;
    }
    std::string_view name = line.substr(1, line.size() - 2);
    const bool deletion = StartsWith(name, "-");
    std::string path;
    if (!MachineKeyPath(deletion ? name.substr(1) : name, &path)) {
        return;
    }
    if (deletion) {
        DeleteKey(state.file, path);
    } else {
        state.key = &state.file.keys[path];
    }
}

// The value's name and what follows its "="; false when there is none.
bool SplitValueLine(std::string_view line, std::string* name, std::string_view* data) {
    if (StartsWith(line, "@")) {
        name->clear();
        line.remove_prefix(1);
    } else if (!ParseQuoted(line, name)) {
        return false;
    }
    line = TrimBlanks(line);
    if (!StartsWith(line, "=")) {
        return false;
    }
    *data = TrimBlanks(line.substr(1));
    return true;
}

void ParseValueLine(std::string_view line, LineReader& reader, ParseState& state) {
    std::string name;
    std::string_view data;
    if (!SplitValueLine(line, &name, &data)) {
        return;
    }
    name = LowerAscii(name);
    if (data == "-") {
        if (state.key != nullptr) {
            state.key->erase(name);
        }
        return;
    }
    RegistryValue value;
    // Parsed even outside the hive, so that its continuation lines go with it.
    if (ParseValueData(data, reader, state.unicode, &value) && state.key != nullptr) {
        (*state.key)[name] = std::move(value);
    }
}

void ParseLine(std::string_view line, LineReader& reader, ParseState& state) {
    line = TrimBlanks(line);
    if (StartsWith(line, "[")) {
        ParseSection(line, state);
    } else if (StartsWith(line, "@") || StartsWith(line, "\"")) {
        ParseValueLine(line, reader, state);
    }
    // Anything else, comments included, says nothing.
}

}  // namespace

RegistryFile ParseRegistryFile(std::string_view bytes) {
    const std::string text = DecodeFile(bytes);
    LineReader reader{text};
    std::string_view header;
    if (!NextLine(reader, &header)) {
        return {};
    }
    header = TrimBlanks(header);
    if (header != kUnicodeHeader && header != kAnsiHeader) {
        return {};
    }
    ParseState state;
    state.unicode = header == kUnicodeHeader;
    std::string_view line;
    while (NextLine(reader, &line)) {
        ParseLine(line, reader, state);
    }
    return std::move(state.file);
}

bool FindRegistryKey(const RegistryFile& file, std::string_view path, RegistryValues* values) {
    std::string normalized;
    if (!NormalizeKeyPath(path, &normalized)) {
        return false;
    }
    values->clear();
    const auto exact = file.keys.find(normalized);
    if (exact != file.keys.end()) {
        *values = exact->second;
        return true;
    }
    if (normalized.empty()) {
        return true;  // The hive is always there.
    }
    const std::string prefix = normalized + '\\';
    const auto below = file.keys.lower_bound(prefix);
    return below != file.keys.end() && StartsWith(below->first, prefix);
}

const RegistryValue* FindRegistryValue(const RegistryValues& values, std::string_view name) {
    const auto found = values.find(LowerAscii(name));
    return found != values.end() ? &found->second : nullptr;
}
