// Whether a stream goes to a person at a terminal (a console on Windows).
#ifndef ZRL2VOLT_PLATFORM_TERMINAL_H_
#define ZRL2VOLT_PLATFORM_TERMINAL_H_

#include <cstdio>

bool IsTerminal(FILE* stream);

#endif  // ZRL2VOLT_PLATFORM_TERMINAL_H_
