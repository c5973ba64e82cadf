// The options of a conversion: --to FORMAT for another format than
// ZRLVolt, --into FOLDER for many recordings at once, with --jobs N and
// --json.
#ifndef ZRL2VOLT_CLI_CONVERT_COMMAND_H_
#define ZRL2VOLT_CLI_CONVERT_COMMAND_H_

#include <string>
#include <vector>

#include "batch_command.h"
#include "program_arguments.h"

// Whether `argument` begins a conversion's options.
bool IsConvertOption(const ProgramArgument& argument);

struct ConvertCommand {
    std::string problem;     // what makes no sense about it; "" when it makes sense
    bool batch = false;      // --into
    BatchRequest request;    // the format, and for --into the rest
    ProgramArgument output;  // without --into: the one output
};

// zrl2volt --to FORMAT RECORDING [OUTPUT]
// zrl2volt [--to FORMAT] --into FOLDER [--jobs N] [--json] RECORDING...
ConvertCommand ParseConvertCommand(const std::vector<ProgramArgument>& args);

#endif  // ZRL2VOLT_CLI_CONVERT_COMMAND_H_
