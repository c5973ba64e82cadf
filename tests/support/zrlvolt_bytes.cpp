#include "zrlvolt_bytes.h"

#include <cstring>

namespace {

// A chunk's name, blank-padded to 24 bytes, and its 64-bit payload size.
std::string Chunk(const std::string& name, const std::string& size) {
    return name + std::string(24 - name.size(), ' ') + size;
}

std::string LittleEndian(uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(value >> (8 * i));
    }
    return out;
}

}  // namespace

std::string ZrlvoltHeaderBytes(int32_t channels, double frequency, uint8_t flagCode) {
    uint64_t frequencyBits = 0;
    memcpy(&frequencyBits, &frequency, sizeof frequencyBits);
    const std::string format =
        LittleEndian(7, 4) + LittleEndian(static_cast<uint32_t>(channels), 4) +
        LittleEndian(frequencyBits, 8) + static_cast<char>(flagCode) + std::string("\0\0\x01", 3);
    return Chunk("ZAMTIKFFS", LittleEndian(0, 8)) +
           Chunk("SAMPLES_FORMAT", LittleEndian(format.size(), 8)) + format +
           Chunk("SAMPLES_RECORD", LittleEndian(~uint64_t{0}, 8));
}

std::string RampSampleBytes(int32_t first, int32_t count) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(count) * 4);
    for (int32_t i = 0; i < count; ++i) {
        bytes += LittleEndian(static_cast<uint32_t>(first + i), 4);
    }
    return bytes;
}
