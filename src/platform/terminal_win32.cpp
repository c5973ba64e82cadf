/*
 * Asks the C runtime about the stream's descriptor.
 */
#include <io.h>

#include "terminal.h"

bool IsTerminal(FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}
