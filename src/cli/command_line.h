// The console entry: what the arguments ask for, and the exit status.
#ifndef ZRL2VOLT_CLI_COMMAND_LINE_H_
#define ZRL2VOLT_CLI_COMMAND_LINE_H_

#include <vector>

#include "program_arguments.h"

constexpr char kDefaultOutputPath[] = "Dat.ZRL";

// Returns the process's exit status: 0 after the usage line, the help, the
// version or a complete conversion or report, 1 after a failed one, 2 after
// a command line that makes no sense.
int RunCommandLine(const std::vector<ProgramArgument>& args);

#endif  // ZRL2VOLT_CLI_COMMAND_LINE_H_
