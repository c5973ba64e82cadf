// The fuzzer's bytes taken in order as the values a target needs; zeros
// once they run out, so that every input is a complete script.
#ifndef ZRL2VOLT_FUZZ_BYTE_SOURCE_H_
#define ZRL2VOLT_FUZZ_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ByteSource {
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool Empty() const { return size == 0; }

    // Up to `count` bytes into `out`; the rest of `out` is left alone.
    size_t Take(void* out, size_t count) {
        const size_t taken = count < size ? count : size;
        if (taken > 0) {
            std::memcpy(out, data, taken);
        }
        data += taken;
        size -= taken;
        return taken;
    }

    template <typename T>
    T Next() {
        T value{};
        Take(&value, sizeof value);
        return value;
    }

    // A value from 0 to `choices` - 1.
    unsigned Choose(unsigned choices) { return Next<uint8_t>() % choices; }
};

#endif  // ZRL2VOLT_FUZZ_BYTE_SOURCE_H_
