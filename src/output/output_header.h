// The 116-byte header of a ZRLVolt file: three named chunks, laid out
// without a gap and written as they lie in memory (little-endian).
#ifndef ZRL2VOLT_OUTPUT_OUTPUT_HEADER_H_
#define ZRL2VOLT_OUTPUT_OUTPUT_HEADER_H_

#include <cstddef>
#include <cstdint>

constexpr size_t kChunkNameSize = 24;
// The name of the chunk every ZRLVolt file begins with.
constexpr char kIdentChunkName[] = "ZAMTIKFFS";

// Begins every chunk: a blank-padded name with no terminator, and the size
// of the payload that follows, as two 32-bit words, low first.
struct ChunkHeader {
    explicit ChunkHeader(const char* name);
    // Also clears the size.
    void SetName(const char* name);

    char name[kChunkNameSize];
    uint32_t sizeLow;
    uint32_t sizeHigh;
};

struct IdentChunk {
    IdentChunk();
    ChunkHeader header;
};

struct SamplesFormatChunk {
    SamplesFormatChunk();
    // Flag code 2 for a non-zero flag, 1 otherwise.
    void SetFormat(double frequency, int32_t channelCount, uint8_t flag);

    ChunkHeader header;
    int32_t formatCode;
    int32_t channelCount;
    uint32_t frequencyWords[2];  // an IEEE double, 4-byte aligned so no gap precedes it
    uint8_t flagCode;
    uint8_t reserved[3];
};

struct SamplesRecordChunk {
    SamplesRecordChunk();
    ChunkHeader header;
};

// Written as it lies in memory, all 116 bytes in one call.
struct OutputHeader {
    IdentChunk ident;
    SamplesFormatChunk samplesFormat;
    SamplesRecordChunk samplesRecord;
};

constexpr size_t kOutputHeaderSize = 116;

// The sample format flag of every output a conversion writes.
constexpr uint8_t kConversionFormatFlag = 0;

// Whether `size` bytes begin as a ZRLVolt file does: with the ident chunk's
// blank-padded name, all kChunkNameSize bytes of it.
bool IsOutputFileStart(const void* bytes, size_t size);

static_assert(sizeof(ChunkHeader) == 32, "a chunk header is 32 bytes");
static_assert(sizeof(OutputHeader) == kOutputHeaderSize, "the header is 116 bytes, no gap");
static_assert(offsetof(OutputHeader, samplesFormat) == 32, "SAMPLES_FORMAT at 32");
static_assert(offsetof(OutputHeader, samplesRecord) == 84, "SAMPLES_RECORD at 84");
static_assert(offsetof(SamplesFormatChunk, formatCode) == 32, "format code at 64");
static_assert(offsetof(SamplesFormatChunk, channelCount) == 36, "channel count at 68");
static_assert(offsetof(SamplesFormatChunk, frequencyWords) == 40, "frequency at 72");
static_assert(offsetof(SamplesFormatChunk, flagCode) == 48, "flag code at 80");
static_assert(offsetof(ChunkHeader, sizeLow) == 24, "chunk size after the name");

#endif  // ZRL2VOLT_OUTPUT_OUTPUT_HEADER_H_
