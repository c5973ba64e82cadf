// The registry export file lookup on any bytes: it never faults, holds no
// more than a line, and answers alike for a file of ASCII text and for the
// same text in UTF-16LE, as regedit writes it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "driver_key.h"
#include "fuzz_check.h"
#include "reg_file.h"

namespace {

// The driver's key, the key of the seed corpus, a parent of both, the hive.
constexpr const char* kKeys[] = {ZRL2VOLT_QV918E_KEY, "SOFTWARE\\A", "SOFTWARE", ""};

// The answer in the words the user reads, then the value.
std::pair<std::string, std::string> Lookup(std::string bytes, const char* key) {
    bytes += '\0';  // fmemopen wants room, even for no bytes
    FILE* file = fmemopen(&bytes[0], bytes.size() - 1, "rb");
    FUZZ_CHECK(file != nullptr);
    std::string value;
    std::string why = LookUpRegistryString(file, key, "path", &value);
    fclose(file);
    return {why, value};
}

bool IsAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string Utf16Le(std::string_view ascii) {
    std::string wide = "\xFF\xFE";
    for (const char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

void CheckKey(std::string_view bytes, const char* key) {
    const auto found = Lookup(std::string(bytes), key);
    FUZZ_CHECK(found.second.size() <= kMaxRegistryLineBytes);
    if (IsAscii(bytes)) {
        FUZZ_CHECK(Lookup(Utf16Le(bytes), key) == found);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* key : kKeys) {
        CheckKey(bytes, key);
    }
    return 0;
}
