#include "console.h"

#include <cstdarg>
#include <cstdio>

#include "terminal.h"

void Print(const char* format, ...) {
    static const bool kAtTerminal = IsTerminal(stdout);
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    if (kAtTerminal) {
        fflush(stdout);
    }
}

void PrintFailure(const std::string& name, const std::string& reason) {
    // The fixed lines before it first, so that both streams into one file read in order.
    fflush(stdout);
    fprintf(stderr, "zrl2volt: %s: %s\n", name.c_str(), reason.c_str());
}
