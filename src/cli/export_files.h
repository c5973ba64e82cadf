// The exports of zrl2volt read back, for the info and verify modes: what a
// WAV, CSV or HDF5 file says of itself, and its values frame by frame.
#ifndef ZRL2VOLT_CLI_EXPORT_FILES_H_
#define ZRL2VOLT_CLI_EXPORT_FILES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "hdf5_file.h"
#include "output_format.h"
#include "read_only_file.h"

struct ExportHeader {
    int32_t channels = 0;
    double frequency = 0;  // what the file holds; a CSV file's is its rows' and may be unknown
    bool frequencyKnown = true;
    uint64_t start = 0;   // the FILETIME of frame 0, as the file holds it
    uint64_t frames = 0;  // as its header says; a CSV file's, once its rows are all read
};

class ExportReader {
public:
    ExportReader() = default;
    ~ExportReader();
    ExportReader(const ExportReader&) = delete;
    ExportReader& operator=(const ExportReader&) = delete;

    // Opens the file as one of `kind`; "" or why it cannot be read as one.
    std::string Open(const char* path, OutputFormat kind);

    const ExportHeader& Header() const { return header_; }
    uint64_t LastWrite() const { return lastWrite_; }

    // A WAV or HDF5 file's next frames, up to `frames` of them, into
    // `values`, which has room for them: the frames read, 0 at the end, -1
    // with Problem() set.
    int64_t ReadFrames(int32_t* values, uint64_t frames);

    // A CSV file's next row, without its line end; false at the end, or
    // with Problem() set.
    bool ReadRow(std::string* row);

    // Reads a CSV file to its end, for its frame count and the frequency
    // its second row's time tells; false with Problem() set.
    bool CountRows();

    const std::string& Problem() const { return problem_; }

private:
    std::string OpenWav(const char* path);
    std::string OpenCsv();
    std::string OpenHdf5(const char* path);
    int64_t ReadWavFrames(int32_t* values, uint64_t frames);
    bool Fill();

    OutputFormat kind_ = OutputFormat::kZrlvolt;
    ExportHeader header_;
    uint64_t lastWrite_ = 0;
    std::string problem_;
    ReadOnlyFile file_;
    uint64_t dataLeft_ = 0;  // a WAV file's bytes of data not read yet
    uint64_t framesRead_ = 0;
    Hdf5Reader hdf5_;
    std::vector<char> buffer_;  // a CSV file's bytes read and not yet taken
    size_t taken_ = 0;
    bool ended_ = false;
};

#endif  // ZRL2VOLT_CLI_EXPORT_FILES_H_
