// Reading back the header of a WAV export, for --info and --verify: whether
// a file is laid out as zrl2volt writes one, and what its header says.
#ifndef ZRL2VOLT_OUTPUT_WAV_PARSE_H_
#define ZRL2VOLT_OUTPUT_WAV_PARSE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "wav_layout.h"

// What a file's first bytes say, as far as zrl2volt's own layout goes.
struct WavFile {
    std::string problem;  // "" for a WAV file laid out as zrl2volt writes one, else why not
    WavForm form = WavForm::kRiff;
    int32_t channels = 0;
    uint32_t rate = 0;        // frames per second
    std::string description;  // the bext Description: the start as ISO text
    uint64_t startFileTime = 0;
    std::string originationDate;  // the bext fields, as they stand
    std::string originationTime;
    uint64_t timeReference = 0;
    uint64_t dataOffset = 0;
    bool dataToEnd = false;  // a stream's: the sizes say nothing, the data runs to the file's end
    uint64_t dataSize = 0;   // as the header says, or to the file's end
    uint64_t frames = 0;     // the whole frames of dataSize
};

// At least this much of a file's start, or all of a shorter file, tells
// everything ParseWav can.
constexpr size_t kWavLongestHeader = kWavRf64HeaderSize;

// Reads the header from the first `size` bytes of a file of `fileSize`.
WavFile ParseWav(const uint8_t* bytes, size_t size, uint64_t fileSize);

#endif  // ZRL2VOLT_OUTPUT_WAV_PARSE_H_
