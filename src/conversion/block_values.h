// How many values a run asks the driver for at a time: the size of every
// block the conversion, the verify mode and the benchmarks read.
#ifndef ZRL2VOLT_CONVERSION_BLOCK_VALUES_H_
#define ZRL2VOLT_CONVERSION_BLOCK_VALUES_H_

constexpr int kBlockValues = 8192;

#endif  // ZRL2VOLT_CONVERSION_BLOCK_VALUES_H_
