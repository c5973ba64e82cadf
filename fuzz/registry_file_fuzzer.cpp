// The registry export file search on any bytes: it never faults, and it
// finds the same key with the same values however the bytes are cut into
// the pieces it is fed.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "reg_file.h"

namespace {

// The driver's key, the key of the seed corpus, a parent of both, the hive.
constexpr std::string_view kKeys[] = {"SOFTWARE\\Tarvenic\\Drivers\\1.0\\QV918E", "SOFTWARE\\A",
                                      "SOFTWARE", ""};

// Fed in pieces whose sizes follow the bytes themselves.
bool SearchInPieces(std::string_view bytes, std::string_view key, RegistryValues* values) {
    RegistrySearch search;
    StartRegistrySearch(search, key);
    for (size_t at = 0; at < bytes.size();) {
        const size_t size = 1 + static_cast<uint8_t>(bytes[at]) % 13;
        if (!FeedRegistrySearch(search, bytes.substr(at, size))) {
            break;
        }
        at += size;
    }
    return FinishRegistrySearch(search, values);
}

void CheckKey(std::string_view bytes, std::string_view key) {
    RegistryValues whole;
    RegistryValues pieces;
    const bool found = FindRegistryKey(bytes, key, &whole);
    FUZZ_CHECK(SearchInPieces(bytes, key, &pieces) == found);
    FUZZ_CHECK(pieces.size() == whole.size());
    for (const auto& [name, value] : whole) {
        const RegistryValue* piece = FindRegistryValue(pieces, name);
        FUZZ_CHECK(piece != nullptr && piece->type == value.type && piece->data == value.data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string_view key : kKeys) {
        CheckKey(bytes, key);
    }
    return 0;
}
