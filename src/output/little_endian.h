// Little-endian integers put into and taken from byte buffers, whatever the
// host's order, for the export formats' headers.
#ifndef ZRL2VOLT_OUTPUT_LITTLE_ENDIAN_H_
#define ZRL2VOLT_OUTPUT_LITTLE_ENDIAN_H_

#include <cstddef>
#include <cstdint>

inline void PutLittleEndian(uint8_t* at, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

inline uint64_t GetLittleEndian(const uint8_t* at, size_t bytes) {
    uint64_t value = 0;
    for (size_t i = bytes; i-- > 0;) {
        value = value << 8 | at[i];
    }
    return value;
}

#endif  // ZRL2VOLT_OUTPUT_LITTLE_ENDIAN_H_
