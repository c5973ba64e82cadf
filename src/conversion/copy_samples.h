// The copy of a recording's values into its output file.
#ifndef ZRL2VOLT_CONVERSION_COPY_SAMPLES_H_
#define ZRL2VOLT_CONVERSION_COPY_SAMPLES_H_

#include <cstdint>

#include "output_format.h"
#include "recording_reader.h"

enum CopyResult { kCopyDone = 1, kCopySaveFailed = 0, kCopyReadFailed = -1, kCopyInterrupted = -2 };

// The files a run reads from, which its output must never replace.
struct RunSources {
    const char* recording = nullptr;
    const char* driverLibrary = nullptr;  // null when unknown
};

// Writes the output file from `start` on, stamps it with the start time,
// puts it under its name whole, and closes the recording; says on standard
// error why it failed, the recording's read failure among them, and what
// it kept (see KeepOutputPart). One buffer of two blocks serves the whole
// copy: each block read costs at most one write, and every write but the
// last ends on a 32 KiB boundary of the file. kCopyInterrupted when an
// interrupt ended it, leaving the name as it was.
// `format` says what file it writes; `*writtenValues`, where given, how
// many values it holds.
CopyResult CopySamples(RecordingReader& reader, const DataStart& start, const RunSources& sources,
                       const char* outputPath, OutputFormat format = OutputFormat::kZrlvolt,
                       uint64_t* writtenValues = nullptr);

// The progress figure of block `block`: kilo-samples written before it, in
// 32-bit arithmetic as the console has always shown it.
inline uint32_t SavedKiloSamples(uint32_t block) {
    return block * static_cast<uint32_t>(kBlockValues) / 1024U;
}

#endif  // ZRL2VOLT_CONVERSION_COPY_SAMPLES_H_
