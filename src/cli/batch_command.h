// Many recordings in one command: each converted into a folder, under a name
// after its own, and reported in a line of its own.
#ifndef ZRL2VOLT_CLI_BATCH_COMMAND_H_
#define ZRL2VOLT_CLI_BATCH_COMMAND_H_

#include <string>
#include <vector>

#include "file_report.h"
#include "output_format.h"
#include "program_arguments.h"

// Conversions at once where --jobs does not say.
int DefaultJobs();
// At most this many at once: what one wait of the platform can watch.
constexpr int kMaxJobs = 64;

struct BatchRequest {
    OutputFormat format = OutputFormat::kZrlvolt;
    ProgramArgument folder;
    int jobs = 0;  // 0: DefaultJobs()
    ReportForm form = ReportForm::kPlain;
    std::vector<ProgramArgument> recordings;
};

// The output each recording is given, in their order.
std::vector<ProgramArgument> BatchOutputs(const BatchRequest& request);

// Why the recordings cannot be converted together, naming both files: two
// that would get one output name, one given twice, an output that is one of
// the recordings; "" when they can.
std::string BatchClash(const BatchRequest& request, const std::vector<ProgramArgument>& outputs);

// Converts every recording, reporting each as it ends in the order given:
// 0 when every one was saved, 1 otherwise.
int RunBatch(const BatchRequest& request, const std::vector<ProgramArgument>& outputs);

#endif  // ZRL2VOLT_CLI_BATCH_COMMAND_H_
