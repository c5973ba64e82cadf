#include "output_header.h"

#include <cstring>

ChunkHeader::ChunkHeader(const char* name) : name(), sizeLow(0), sizeHigh(0) {
    SetName(name);
}

void ChunkHeader::SetName(const char* text) {
    memset(name, ' ', sizeof name);
    const size_t length = text == nullptr ? 0 : strnlen(text, sizeof name);
    memcpy(name, text == nullptr ? "" : text, length);
    sizeLow = 0;
    sizeHigh = 0;
}

IdentChunk::IdentChunk() : header(kIdentChunkName) {}

SamplesFormatChunk::SamplesFormatChunk()
    : header("SAMPLES_FORMAT"),
      formatCode(7),
      channelCount(0),
      frequencyWords{0, 0},
      flagCode(1),
      reserved{0, 0, 1} {
    // The payload is 4 + 4 + 8 + 1 + 3 = 20 bytes. Set after the name, because SetName clears the
    // size.
    header.sizeLow = 20;
}

void SamplesFormatChunk::SetFormat(double frequency, int32_t channels, uint8_t flag) {
    channelCount = channels;
    memcpy(frequencyWords, &frequency, sizeof frequencyWords);
    flagCode = flag != 0 ? 2 : 1;
}

SamplesRecordChunk::SamplesRecordChunk() : header("SAMPLES_RECORD") {
    // Written once, all ones, and never updated: the samples run to the end of the file.
    header.sizeLow = 0xFFFFFFFFU;
    header.sizeHigh = 0xFFFFFFFFU;
}

bool IsOutputFileStart(const void* bytes, size_t size) {
    const ChunkHeader ident(kIdentChunkName);
    return size >= kChunkNameSize && memcmp(bytes, ident.name, kChunkNameSize) == 0;
}
