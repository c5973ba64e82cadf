// What the HDF5 module exports: the functions of hdf5_file.h in one table,
// found by a single C name. The module is built by the same compiler from
// the same sources as the tool, so the table's C++ types cross as they are;
// its size is checked so that a module left from another build is refused.
#ifndef ZRL2VOLT_OUTPUT_HDF5_MODULE_H_
#define ZRL2VOLT_OUTPUT_HDF5_MODULE_H_

#include <cstdint>
#include <string>

#include "hdf5_file.h"

struct Hdf5Functions {
    uint32_t size = sizeof(Hdf5Functions);
    bool (*create)(const char*, const ExportFacts&, const std::string&, Hdf5Writer*,
                   std::string*) = nullptr;
    bool (*append)(Hdf5Writer*, const int32_t*, uint64_t, std::string*) = nullptr;
    bool (*close)(Hdf5Writer*, std::string*) = nullptr;
    bool (*open)(const char*, Hdf5Reader*, Hdf5Facts*, std::string*) = nullptr;
    bool (*read)(Hdf5Reader*, uint64_t, uint64_t, int32_t*, std::string*) = nullptr;
    void (*closeReader)(Hdf5Reader*) = nullptr;
};

// The name the module exports its table by.
constexpr char kHdf5FunctionsName[] = "zrl2volt_hdf5_functions";

extern "C" const Hdf5Functions* zrl2volt_hdf5_functions();

#endif  // ZRL2VOLT_OUTPUT_HDF5_MODULE_H_
