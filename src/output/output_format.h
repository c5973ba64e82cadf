// The file formats a conversion writes, as the command line names them.
#ifndef ZRL2VOLT_OUTPUT_OUTPUT_FORMAT_H_
#define ZRL2VOLT_OUTPUT_OUTPUT_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>

enum class OutputFormat { kZrlvolt, kWav, kCsv, kHdf5 };

// The names --to takes, in the order the usage error lists them.
constexpr char kFormatNames[] = "zrlvolt wav csv hdf5";

// The format `name` stands for; false for a name that is none.
bool ParseOutputFormat(const std::string& name, OutputFormat* format);

// Whether the first `bytes` of a file begin one of `format` (an earlier
// WAV, CSV or HDF5 file that an export may replace): as many as
// kFormatStartBytes tell every format apart.
constexpr size_t kFormatStartBytes = 16;
bool IsWavStart(const uint8_t* start, size_t bytes);
bool IsCsvStart(const uint8_t* start, size_t bytes);
bool IsHdf5Start(const uint8_t* start, size_t bytes);

// Whether `start`, a file's first bytes, begins an export, and of which format.
bool ExportFormatOf(const std::string& start, OutputFormat* format);

// The name --to takes for `format`.
const char* OutputFormatName(OutputFormat format);

// What replaces a recording's last extension in its output's name: for a
// ZRLVolt file ".volt.zrl", so that it never takes a recording's own name.
const char* OutputExtension(OutputFormat format);

#endif  // ZRL2VOLT_OUTPUT_OUTPUT_FORMAT_H_
