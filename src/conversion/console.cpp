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
