/*
 * Asks isatty about the descriptor beneath the stream.
 */
#include <unistd.h>

#include "terminal.h"

bool IsTerminal(FILE* stream) {
    return isatty(fileno(stream)) != 0;
}
