// The info mode: what a recording or a ZRLVolt file holds, without
// converting it and without writing anything.
#ifndef ZRL2VOLT_CLI_FILE_REPORT_H_
#define ZRL2VOLT_CLI_FILE_REPORT_H_

#include <vector>

#include "program_arguments.h"

enum class ReportForm { kPlain, kJson };

// Reports each file in turn on the console: a ZRLVolt file from its header,
// anything else through the QV918E driver, loaded once the first such file
// is met. 0 when every file was read, 1 when any was not.
int ReportFiles(const std::vector<ProgramArgument>& files, ReportForm form);

#endif  // ZRL2VOLT_CLI_FILE_REPORT_H_
