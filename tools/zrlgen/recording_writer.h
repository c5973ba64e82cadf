// Writes a recording file in large blocks, deterministically: the same
// settings always give the same bytes.
#ifndef ZRLGEN_RECORDING_WRITER_H_
#define ZRLGEN_RECORDING_WRITER_H_

#include <string>

#include "generator_settings.h"

// Creates the file at `path`, or replaces an empty one or an earlier
// recording; a device or pipe takes the recording as a stream. False, with
// `error` saying why, when the settings are invalid, or, as "PATH: REASON",
// when the file must not be replaced (it is left as it was) or cannot be
// written: a write that failed leaves what it wrote, closed.
bool WriteRecording(const GeneratorSettings& settings, const std::string& path, std::string* error);

#endif  // ZRLGEN_RECORDING_WRITER_H_
