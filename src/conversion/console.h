// Console messages. Everything goes to standard output. At a terminal each
// message is flushed at once, so that a person sees each line as it happens;
// a file or pipe takes them in the C library's blocks, where a write for
// each progress line of a large recording would cost a system call each.
#ifndef ZRL2VOLT_CONVERSION_CONSOLE_H_
#define ZRL2VOLT_CONVERSION_CONSOLE_H_

#if defined(__GNUC__)
#define ZRL2VOLT_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define ZRL2VOLT_PRINTF_FORMAT
#endif

void Print(const char* format, ...) ZRL2VOLT_PRINTF_FORMAT;

#endif  // ZRL2VOLT_CONVERSION_CONSOLE_H_
