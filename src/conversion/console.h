// Console messages. Everything goes to standard output and is flushed at
// once, so that a person at a terminal sees each line as it happens.
#ifndef ZRL2VOLT_CONVERSION_CONSOLE_H_
#define ZRL2VOLT_CONVERSION_CONSOLE_H_

#if defined(__GNUC__)
#define ZRL2VOLT_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define ZRL2VOLT_PRINTF_FORMAT
#endif

void Print(const char* format, ...) ZRL2VOLT_PRINTF_FORMAT;

#endif  // ZRL2VOLT_CONVERSION_CONSOLE_H_
