// The HDF5 export: one dataset /samples of signed 32-bit little-endian
// integers, frames x channels, chunked in rows of about 1 MiB and growing
// as frames are appended, with the attributes sample_rate (Hz, 64-bit
// float), start_time (the ISO text of frame 0's time), channels (32-bit
// integer) and source (the recording's file name).
//
// Through the HDF5 C library where the build has it, on POSIX in a module of
// the tool's own that the first call needing it loads; without it every
// call fails with kNoHdf5Reason, and without a module that can be loaded
// with the reason why. The library is not safe to call from two
// threads at once: a writer or reader belongs to one thread. Its error
// stack never reaches the console; a failure comes back as one reason.
#ifndef ZRL2VOLT_OUTPUT_HDF5_FILE_H_
#define ZRL2VOLT_OUTPUT_HDF5_FILE_H_

#include <cstdint>
#include <string>

#include "export_facts.h"

constexpr char kNoHdf5Reason[] = "this build has no HDF5 support";

// Whether this build writes and reads HDF5 files; if not, why in `*reason`,
// when given.
bool Hdf5Available(std::string* reason = nullptr);

// The library's identifiers (hid_t), -1 where none is open.
struct Hdf5Writer {
    int64_t file = -1;
    int64_t dataset = -1;
    int32_t channels = 0;
    uint64_t frames = 0;  // appended so far
};

// Creates the file at `path`, replacing whatever it holds, as the library
// needs a file it opens by name: the caller's own temporary file. Writes
// the empty dataset with its attributes, for facts that ExportRefusal
// passes (any frequency will do). False with `*reason` set and nothing left
// open on failure.
bool CreateHdf5File(const char* path, const ExportFacts& facts, const std::string& source,
                    Hdf5Writer* writer, std::string* reason);

// Appends `frames` whole frames of interleaved values.
bool AppendHdf5Frames(Hdf5Writer* writer, const int32_t* values, uint64_t frames,
                      std::string* reason);

// Closes the dataset and the file, which writes out what the library still
// holds; false when that failed. Leaves nothing open either way.
bool CloseHdf5File(Hdf5Writer* writer, std::string* reason);

struct Hdf5Facts {
    int32_t channels = 0;
    double sampleRate = 0;
    std::string startTime;  // as the attribute holds it
    uint64_t startFileTime = 0;
    std::string source;
    uint64_t frames = 0;
};

struct Hdf5Reader {
    int64_t file = -1;
    int64_t dataset = -1;
    int32_t channels = 0;
    uint64_t frames = 0;
};

// Opens a file for reading and tells its facts; false with `*reason` set,
// nothing left open, for a file that is not HDF5 or not laid out as
// zrl2volt writes one.
bool OpenHdf5File(const char* path, Hdf5Reader* reader, Hdf5Facts* facts, std::string* reason);

// Reads `frames` frames from frame `first` on into `values`, which holds
// frames x channels of them.
bool ReadHdf5Frames(Hdf5Reader* reader, uint64_t first, uint64_t frames, int32_t* values,
                    std::string* reason);

void CloseHdf5Reader(Hdf5Reader* reader);

#endif  // ZRL2VOLT_OUTPUT_HDF5_FILE_H_
