#include "reg_file.h"

#include <algorithm>

#include "registry.h"

namespace {

constexpr std::string_view kUnicodeHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kAnsiHeader = "REGEDIT4";
constexpr std::string_view kHive = "HKEY_LOCAL_MACHINE";
constexpr uint32_t kRegMultiSz = 7;
// A value's share of the key's bytes beyond its name and data: what the map
// spends on it, roughly, so that many empty values cannot grow unbounded.
constexpr size_t kValueOverheadBytes = 64;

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
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) {
            return false;
        }
    }
    return true;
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

// `path` is `ancestor` or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view ancestor) {
    if (ancestor.empty()) {
        return true;
    }
    return StartsWith(path, ancestor) &&
           (path.size() == ancestor.size() || path[ancestor.size()] == '\\');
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

// --- The key looked for ---------------------------------------------------

void Fail(RegistrySearch& search) {
    search.failed = true;
    search.values.clear();
    search.pending = PendingHexValue();
}

size_t ValueBytes(const std::string& name, const RegistryValue& value) {
    return name.size() + value.data.size() + kValueOverheadBytes;
}

void EraseValue(RegistrySearch& search, const std::string& name) {
    const auto found = search.values.find(name);
    if (found != search.values.end()) {
        search.valueBytes -= ValueBytes(name, found->second);
        search.values.erase(found);
    }
}

void StoreValue(RegistrySearch& search, const std::string& name, RegistryValue value) {
    EraseValue(search, name);
    search.valueBytes += ValueBytes(name, value);
    if (search.valueBytes > kMaxRegistryKeyBytes) {
        Fail(search);
        return;
    }
    search.values[name] = std::move(value);
}

void ForgetKey(RegistrySearch& search) {
    search.exists = false;
    search.values.clear();
    search.valueBytes = 0;
}

// --- Lines of the file ----------------------------------------------------

// Whether the start of the first line may still become a header.
bool MayBeHeader(std::string_view start) {
    while (!start.empty() && IsBlank(start.front())) {
        start.remove_prefix(1);
    }
    for (const std::string_view header : {kUnicodeHeader, kAnsiHeader}) {
        const std::string_view rest = start.substr(std::min(start.size(), header.size()));
        if (header.substr(0, start.size()) == start.substr(0, header.size()) &&
            rest.find_first_not_of(" \t\r") == std::string_view::npos) {
            return true;
        }
    }
    return false;
}

void ReadHeader(RegistrySearch& search, std::string_view line) {
    line = TrimBlanks(line);
    search.headerRead = true;
    search.unicode = line == kUnicodeHeader;
    if (!search.unicode && line != kAnsiHeader) {
        Fail(search);
    }
}

void ReadSection(RegistrySearch& search, std::string_view line) {
    search.inKey = false;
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
        // The hive itself cannot be deleted; a key below the one looked for
        // leaves it standing, as its parent does.
        if (!path.empty() && IsAtOrBelow(search.path, path)) {
            ForgetKey(search);
        }
    } else if (IsAtOrBelow(path, search.path)) {
        search.exists = true;
        search.inKey = path == search.path;
    }
}

void EndHexValue(RegistrySearch& search) {
    PendingHexValue pending = std::move(search.pending);
    search.pending = PendingHexValue();
    RegistryValue value;
    value.type = pending.type;
    if (!pending.kept || !ParseHexBytes(pending.list, &value.data)) {
        return;
    }
    if (search.unicode && IsUtf16String(value.type)) {
        value.data = Utf16LeToUtf8(value.data);
    }
    StoreValue(search, pending.name, std::move(value));
}

// Adds `list` to the hex list; one that ends in "\" goes on on the next line.
void ExtendHexValue(RegistrySearch& search, std::string_view list) {
    const bool continued = !list.empty() && list.back() == '\\';
    if (continued) {
        list.remove_suffix(1);
    }
    PendingHexValue& pending = search.pending;
    if (pending.kept) {
        if (pending.list.size() + list.size() > kMaxRegistryLineBytes) {
            Fail(search);
            return;
        }
        pending.list += list;
    }
    if (!continued) {
        EndHexValue(search);
    }
}

// The data after "=", in any of its forms but deletion.
void ReadValueData(RegistrySearch& search, std::string name, std::string_view data) {
    RegistryValue value;
    if (StartsWith(data, "\"")) {
        if (search.inKey && ParseString(data, &value)) {
            StoreValue(search, name, std::move(value));
        }
    } else if (StartsWithNoCase(data, "dword:")) {
        if (search.inKey && ParseDword(data, &value)) {
            StoreValue(search, name, std::move(value));
        }
    } else if (ParseHexType(data, &value.type)) {
        // Read even outside the key, so that its continuation lines go with it.
        search.pending = PendingHexValue{true, search.inKey, std::move(name), value.type, {}};
        ExtendHexValue(search, TrimBlanks(data));
    }
}

void ReadValueLine(RegistrySearch& search, std::string_view line) {
    std::string name;
    std::string_view data;
    if (!SplitValueLine(line, &name, &data)) {
        return;
    }
    if (search.inKey) {
        name = LowerAscii(name);  // outside the key, names are never looked at
    }
    if (data != "-") {
        ReadValueData(search, std::move(name), data);
    } else if (search.inKey) {
        EraseValue(search, name);
    }
}

void ReadLine(RegistrySearch& search, std::string_view line) {
    if (!search.headerRead) {
        ReadHeader(search, line);
        return;
    }
    line = TrimBlanks(line);
    // A section never continues a list: a list cut short must not take the
    // next key's name, and its values with it.
    if (search.pending.active) {
        if (!StartsWith(line, "[")) {
            ExtendHexValue(search, line);
            return;
        }
        search.pending = PendingHexValue();
    }
    if (StartsWith(line, "[")) {
        ReadSection(search, line);
    } else if (StartsWith(line, "@") || StartsWith(line, "\"")) {
        ReadValueLine(search, line);
    }
    // Anything else, comments included, says nothing.
}

// Reads every whole line there is; false once the lookup has failed.
bool ReadLines(RegistrySearch& search) {
    std::string_view line;
    while (!search.failed && TakeRegistryLine(search.text, &line)) {
        if (line.size() > kMaxRegistryLineBytes) {
            Fail(search);
        } else {
            ReadLine(search, line);
        }
    }
    const std::string_view partial = PartialRegistryLine(search.text);
    if (partial.size() > kMaxRegistryLineBytes || (!search.headerRead && !MayBeHeader(partial))) {
        Fail(search);
    }
    return !search.failed;
}

}  // namespace

void StartRegistrySearch(RegistrySearch& search, std::string_view path) {
    search = RegistrySearch();
    search.failed = !NormalizeKeyPath(path, &search.path);
    search.exists = search.path.empty();  // The hive is always there.
}

bool FeedRegistrySearch(RegistrySearch& search, std::string_view bytes) {
    if (search.failed) {
        return false;
    }
    AppendRegistryBytes(search.text, bytes);
    return ReadLines(search);
}

bool FinishRegistrySearch(RegistrySearch& search, RegistryValues* values) {
    if (!search.failed) {
        EndRegistryBytes(search.text);
        ReadLines(search);
    }
    // A list still waiting for its next line was cut short.
    search.pending = PendingHexValue();
    if (search.failed || !search.headerRead || !search.exists) {
        return false;
    }
    *values = std::move(search.values);
    return true;
}

bool FindRegistryKey(std::string_view bytes, std::string_view path, RegistryValues* values) {
    RegistrySearch search;
    StartRegistrySearch(search, path);
    FeedRegistrySearch(search, bytes);
    return FinishRegistrySearch(search, values);
}

const RegistryValue* FindRegistryValue(const RegistryValues& values, std::string_view name) {
    const auto found = values.find(LowerAscii(name));
    return found != values.end() ? &found->second : nullptr;
}
