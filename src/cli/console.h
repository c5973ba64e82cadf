// Console messages. The fixed lines go to standard output; a failed run
// also says why on standard error. At a terminal each
// message is flushed at once, so that a person sees each line as it happens;
// a file or pipe takes them in the C library's blocks, where a write for
// each progress line of a large recording would cost a system call each.
#ifndef ZRL2VOLT_CLI_CONSOLE_H_
#define ZRL2VOLT_CLI_CONSOLE_H_

#include <string>
#include <vector>

#include "registry.h"

#if defined(__GNUC__)
#define ZRL2VOLT_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define ZRL2VOLT_PRINTF_FORMAT
#endif

void Print(const char* format, ...) ZRL2VOLT_PRINTF_FORMAT;

// One line on standard error, "zrl2volt: NAME: REASON", for the file
// `name` that a failed run could not use, the name quoted where it holds a
// control character; a run that succeeds prints none.
void PrintFailure(const std::string& name, const std::string& reason);

// The same for each place the driver's lookup passed over, and its library,
// then what would make the lookup find it.
void PrintDriverFailures(const LookupFailures& failures);

// One line on standard error, "zrl2volt: PROBLEM", for a command line that
// makes no sense.
void PrintProblem(const std::string& problem);

// A line on standard error as it stands, after whatever standard output
// was given before it.
void PrintNote(const std::string& line);

// While one lives, the console shows none of a conversion's lines and keeps
// its failure lines instead, for a run that reports each conversion in a
// line of its own. One at a time; a run that converts side by side does so
// in copies of itself.
class ConsoleCapture {
public:
    struct Failure {
        std::string name;
        std::string reason;
    };
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<Failure> failures;
};

// Writes out what a report printed. False, saying why on standard error,
// when standard output did not take all of it: a report that was not
// written is a failure, unlike a conversion's lines, whose result is its file.
bool FinishReport();

#endif  // ZRL2VOLT_CLI_CONSOLE_H_
