// The HDF5 export, through the HDF5 library, into the new file of a
// regular output.
#ifndef ZRL2VOLT_OUTPUT_HDF5_WRITER_H_
#define ZRL2VOLT_OUTPUT_HDF5_WRITER_H_

#include "sample_writer.h"

std::unique_ptr<SampleWriter> MakeHdf5Writer(const WriterFacts& facts);

#endif  // ZRL2VOLT_OUTPUT_HDF5_WRITER_H_
