// The names of outputs that a command line leaves to the tool.
#ifndef ZRL2VOLT_CLI_OUTPUT_NAMES_H_
#define ZRL2VOLT_CLI_OUTPUT_NAMES_H_

#include <string>

// The file name of `recordingPath`, without its folder, with its last
// extension replaced by `extension` (added where it has none).
std::string NameAfterRecording(const std::string& recordingPath, const std::string& extension);

// `name` inside `folder`.
std::string InFolder(const std::string& folder, const std::string& name);

#endif  // ZRL2VOLT_CLI_OUTPUT_NAMES_H_
