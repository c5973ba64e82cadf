// Writes a recording file in large blocks, deterministically: the same
// settings always give the same bytes.
#ifndef ZRLGEN_RECORDING_WRITER_H_
#define ZRLGEN_RECORDING_WRITER_H_

#include <string>

#include "generator_settings.h"

// False, with `error` saying why, when the settings are invalid or the file
// cannot be written.
bool WriteRecording(const GeneratorSettings& settings, const std::string& path, std::string* error);

#endif  // ZRLGEN_RECORDING_WRITER_H_
