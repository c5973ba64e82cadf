// The bytes of a registry export file as lines of UTF-8 text, decoded as
// they arrive: the file is never held whole, whatever its size.
#ifndef ZRL2VOLT_PLATFORM_REG_FILE_TEXT_H_
#define ZRL2VOLT_PLATFORM_REG_FILE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-16LE to UTF-8 in pieces: a code unit or a surrogate pair may be split
// between them.
struct Utf16Decoder {
    bool hasOddByte = false;
    uint8_t oddByte = 0;
    uint32_t highSurrogate = 0;  // 0: none waiting for its low half
};

void DecodeUtf16Le(Utf16Decoder& decoder, std::string_view bytes, std::string* out);
// The end of the text: a high surrogate left waiting becomes U+FFFD and an
// odd last byte is dropped, as the system's own conversion does.
void EndUtf16Le(Utf16Decoder& decoder, std::string* out);

std::string Utf16LeToUtf8(std::string_view bytes);

enum class RegistryEncoding { kUndecided, kUtf8, kUtf16Le };

struct RegistryText {
    RegistryEncoding encoding = RegistryEncoding::kUndecided;
    std::string start;  // the first bytes, until they tell the encoding
    Utf16Decoder decoder;
    std::string text;     // decoded, not yet taken as lines
    size_t taken = 0;     // bytes of `text` already taken
    size_t searched = 0;  // where the search for the next line end goes on
    bool ended = false;
};

// Decodes the next bytes of the file: UTF-16LE after its byte-order mark,
// else UTF-8 with or without one.
void AppendRegistryBytes(RegistryText& text, std::string_view bytes);
// The end of the file: what is left becomes the last line.
void EndRegistryBytes(RegistryText& text);

// The next whole line without its LF or CRLF end; false when none is
// complete yet (or, after the end, none is left).
bool TakeRegistryLine(RegistryText& text, std::string_view* line);

// The start of the line not yet complete.
std::string_view PartialRegistryLine(const RegistryText& text);

#endif  // ZRL2VOLT_PLATFORM_REG_FILE_TEXT_H_
