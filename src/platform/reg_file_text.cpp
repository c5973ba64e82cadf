/*
 * Turns the bytes of an export file, handed over in pieces of whatever size, into lines of UTF-8.
 * AppendRegistryBytes holds back the first three bytes until they settle the encoding, then
 * decodes everything into one buffer. TakeRegistryLine hands out views into that buffer, so a line
 * must be used before the next append or the end call, either of which may change the buffer.
 * EndRegistryBytes settles what is still held back and lets the unfinished last line be taken.
 */
#include "reg_file_text.h"

#include <algorithm>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr uint32_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool IsLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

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

// Joins surrogate halves across calls: a high half waits in the decoder for the next unit. For
// example 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
void DecodeUnit(Utf16Decoder& decoder, uint32_t unit, std::string* out) {
    if (decoder.highSurrogate != 0) {
        const uint32_t high = decoder.highSurrogate;
        decoder.highSurrogate = 0;
        if (IsLowSurrogate(unit)) {
            AppendUtf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
            return;
        }
        // The waiting half had no partner; the unit in hand is still decoded below in its own
        // right.
        AppendUtf8(kReplacementCharacter, out);
    }
    if (IsHighSurrogate(unit)) {
        decoder.highSurrogate = unit;
    } else {
        AppendUtf8(IsLowSurrogate(unit) ? kReplacementCharacter : unit, out);
    }
}

void Decode(RegistryText& text, std::string_view bytes) {
    if (text.encoding == RegistryEncoding::kUtf16Le) {
        DecodeUtf16Le(text.decoder, bytes, &text.text);
    } else {
        text.text += bytes;
    }
}

// Tells the encoding from the first bytes and decodes them.
void DecideEncoding(RegistryText& text) {
    std::string_view start = text.start;
    // Without a mark the text is UTF-8; substr clamps, so a start shorter than a mark simply fails
    // to match.
    text.encoding = RegistryEncoding::kUtf8;
    if (start.substr(0, kUtf16LeBom.size()) == kUtf16LeBom) {
        text.encoding = RegistryEncoding::kUtf16Le;
        start.remove_prefix(kUtf16LeBom.size());
    } else if (start.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        start.remove_prefix(kUtf8Bom.size());
    }
    // After the two-byte UTF-16 mark one byte of the three is left, which the decoder keeps as its
    // odd byte.
    Decode(text, start);
    text.start.clear();
}

}  // namespace

void DecodeUtf16Le(Utf16Decoder& decoder, std::string_view bytes, std::string* out) {
    const auto byteAt = [&bytes](size_t at) { return static_cast<uint8_t>(bytes[at]); };
    size_t at = 0;
    if (decoder.hasOddByte && !bytes.empty()) {
        decoder.hasOddByte = false;
        // The kept byte is the low one: 0x41 kept, then 0x00, gives 0x0041.
        DecodeUnit(decoder, decoder.oddByte | static_cast<uint32_t>(byteAt(0)) << 8, out);
        at = 1;
    }
    for (; at + 1 < bytes.size(); at += 2) {
        const uint32_t unit = byteAt(at) | static_cast<uint32_t>(byteAt(at + 1)) << 8;
        // A waiting high surrogate must go through DecodeUnit, or its U+FFFD would come out after
        // this character.
        if (unit < 0x80 && decoder.highSurrogate == 0) {
            *out += static_cast<char>(unit);  // most of any export: worth its own path
        } else {
            DecodeUnit(decoder, unit, out);
        }
    }
    if (at < bytes.size()) {
        decoder.hasOddByte = true;
        decoder.oddByte = byteAt(at);
    }
}

void EndUtf16Le(Utf16Decoder& decoder, std::string* out) {
    if (decoder.highSurrogate != 0) {
        AppendUtf8(kReplacementCharacter, out);
    }
    decoder = Utf16Decoder();
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    Utf16Decoder decoder;
    DecodeUtf16Le(decoder, bytes, &out);
    EndUtf16Le(decoder, &out);
    return out;
}

void AppendRegistryBytes(RegistryText& text, std::string_view bytes) {
    // Lines already taken are dropped only now, while their views are unused.
    text.text.erase(0, text.taken);
    // The search never stands before the taken bytes, so this cannot wrap below zero.
    text.searched -= text.taken;
    text.taken = 0;
    if (text.encoding == RegistryEncoding::kUndecided) {
        // Pieces may be shorter than the mark: with one byte held, two more are needed, and substr
        // takes fewer if fewer came.
        const size_t needed = kUtf8Bom.size() - text.start.size();
        text.start += bytes.substr(0, needed);
        bytes.remove_prefix(std::min(needed, bytes.size()));
        if (text.start.size() < kUtf8Bom.size()) {
            return;
        }
        DecideEncoding(text);
    }
    Decode(text, bytes);
}

void EndRegistryBytes(RegistryText& text) {
    // A file of fewer than three bytes is decided only here, before the UTF-16 test below relies
    // on the encoding.
    if (text.encoding == RegistryEncoding::kUndecided) {
        DecideEncoding(text);
    }
    if (text.encoding == RegistryEncoding::kUtf16Le) {
        EndUtf16Le(text.decoder, &text.text);
    }
    text.ended = true;
}

bool TakeRegistryLine(RegistryText& text, std::string_view* line) {
    const std::string_view rest = std::string_view(text.text).substr(text.taken);
    size_t end = std::string_view(text.text).find('\n', text.searched);
    if (end == std::string_view::npos) {
        // The next search starts at the bytes still to come, so a long line arriving in many
        // pieces is not scanned again.
        text.searched = text.text.size();
        if (!text.ended || rest.empty()) {
            return false;
        }
    } else {
        // Makes the position relative to `rest`: with 5 bytes taken and the LF at 9, the line is 4
        // bytes and `taken` becomes 10.
        end -= text.taken;
    }
    *line = rest.substr(0, end);
    text.taken += end == std::string_view::npos ? rest.size() : end + 1;
    text.searched = text.taken;
    if (!line->empty() && line->back() == '\r') {
        line->remove_suffix(1);
    }
    return true;
}

std::string_view PartialRegistryLine(const RegistryText& text) {
    return std::string_view(text.text).substr(text.taken);
}
