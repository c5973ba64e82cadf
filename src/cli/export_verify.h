// The verify mode for the exports: whether a WAV, CSV or HDF5 file holds
// what `--to` writes of a recording.
#ifndef ZRL2VOLT_CLI_EXPORT_VERIFY_H_
#define ZRL2VOLT_CLI_EXPORT_VERIFY_H_

#include <string>

#include "export_files.h"
#include "recording_reader.h"

struct ExportVerdict {
    bool match = false;
    std::string difference;  // the first one met, or why the files could not be compared
    std::string failedName;  // a file that could not be read, for standard error
    std::string reason;      // and why
};

// The export at `outputPath`, of `kind`, against the recording open in
// `reader` from `start` on: its header with the start inside the file,
// every whole frame and their number. `*lastWrite` is the file's, for the
// caller to hold against the start as for every output.
ExportVerdict CompareExport(RecordingReader& reader, const DataStart& start,
                            const std::string& recordingName, const std::string& outputPath,
                            OutputFormat kind, uint64_t* lastWrite);

#endif  // ZRL2VOLT_CLI_EXPORT_VERIFY_H_
