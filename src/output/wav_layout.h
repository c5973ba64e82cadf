// The Broadcast WAV export's layout: a RIFF (or, past 4 GiB, an RF64) file
// of a WAVE_FORMAT_EXTENSIBLE `fmt ` chunk of 32-bit PCM, a `bext` chunk
// that holds the start time, and the `data` chunk of the signed 32-bit
// little-endian frames, in that order and nothing else.
//
// The frame count is known only at the end, yet RIFF and RF64 differ in
// their header's length; so the form is chosen up front from the frames
// expected (WavFormFor), the header written for them, and at the end the
// header of the same form with the frames written put over it.
#ifndef ZRL2VOLT_OUTPUT_WAV_LAYOUT_H_
#define ZRL2VOLT_OUTPUT_WAV_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export_facts.h"

enum class WavForm {
    kRiff,    // sizes in 32 bits: at most 4 GiB in all
    kRf64,    // `RF64` and a `ds64` chunk with the sizes in 64 bits, the 32-bit ones all ones
    kStream,  // a RIFF header whose sizes are all ones, for an output that cannot be patched
};

// The header's length, which is the data's offset: a multiple of 4, so that
// the frames lie on whole values of the file.
constexpr size_t kWavRiffHeaderSize = 680;
constexpr size_t kWavRf64HeaderSize = 716;
constexpr size_t WavHeaderSize(WavForm form) {
    return form == WavForm::kRf64 ? kWavRf64HeaderSize : kWavRiffHeaderSize;
}

// "" when a WAV file can hold the facts; otherwise why not, for the user: a
// frequency that is not a whole number of hertz, more channels than a
// frame's 16-bit byte count allows, more bytes a second than 32 bits count.
std::string WavRefusal(const ExportFacts& facts);

// The form a regular file of `frames` takes: RIFF while its sizes fit in 32
// bits, RF64 past that.
WavForm WavFormFor(const ExportFacts& facts, uint64_t frames);

// Whether a file of the form can hold `frames`: a RIFF one's sizes must fit
// in 32 bits, an RF64 one's in 64; a stream holds any.
bool WavHolds(WavForm form, const ExportFacts& facts, uint64_t frames);

// Every byte before the data, for facts that WavRefusal passes and frames
// that the form holds; a stream's sizes are all ones whatever `frames`.
std::vector<uint8_t> WavHeader(const ExportFacts& facts, uint64_t frames, WavForm form);

#endif  // ZRL2VOLT_OUTPUT_WAV_LAYOUT_H_
