// The formats whose values lie in the file as they are, 32-bit
// little-endian after a header: ZRLVolt and WAV.
#ifndef ZRL2VOLT_OUTPUT_RAW_VALUES_WRITER_H_
#define ZRL2VOLT_OUTPUT_RAW_VALUES_WRITER_H_

#include "output_header.h"
#include "sample_writer.h"

// A ZRLVolt file of `facts`: its 116-byte header, then every value,
// a trailing partial frame among them.
std::unique_ptr<SampleWriter> MakeZrlVoltWriter(const WriterFacts& facts,
                                                uint8_t flag = kConversionFormatFlag);

// A Broadcast WAV file: its header, then the whole frames; at its end the
// header again with the sizes of what was written.
std::unique_ptr<SampleWriter> MakeWavWriter(const WriterFacts& facts);

#endif  // ZRL2VOLT_OUTPUT_RAW_VALUES_WRITER_H_
