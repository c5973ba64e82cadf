// The CSV export: its header row, then a row a frame, written in the same
// boundary-aligned writes as every format.
#ifndef ZRL2VOLT_OUTPUT_CSV_WRITER_H_
#define ZRL2VOLT_OUTPUT_CSV_WRITER_H_

#include "sample_writer.h"

std::unique_ptr<SampleWriter> MakeCsvWriter(const WriterFacts& facts);

#endif  // ZRL2VOLT_OUTPUT_CSV_WRITER_H_
