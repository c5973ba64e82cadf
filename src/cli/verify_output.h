// The verify mode: whether a ZRLVolt file holds what converting a recording
// writes, read from both files side by side, writing nothing.
#ifndef ZRL2VOLT_CLI_VERIFY_OUTPUT_H_
#define ZRL2VOLT_CLI_VERIFY_OUTPUT_H_

#include "file_report.h"
#include "program_arguments.h"

// Reads `recording` as a conversion does and compares `output` with what
// it would write: the header, every value, their number, then the start
// time. Reports the first difference on one line, a file that cannot be
// read also on standard error. 0 when they match, 1 otherwise.
int VerifyOutput(const ProgramArgument& recording, const ProgramArgument& output, ReportForm form);

#endif  // ZRL2VOLT_CLI_VERIFY_OUTPUT_H_
