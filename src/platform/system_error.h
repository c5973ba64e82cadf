// The system's own words for why a call failed.
#ifndef ZRL2VOLT_PLATFORM_SYSTEM_ERROR_H_
#define ZRL2VOLT_PLATFORM_SYSTEM_ERROR_H_

#include <string>

// The error code of the last failed system call of this thread: errno, or
// GetLastError() on Windows. Read it straight after the call that failed.
int LastSystemError();

// The system's text for `code`, as a user of the platform reads it
// ("No such file or directory"), with no line end.
std::string SystemErrorText(int code);

#endif  // ZRL2VOLT_PLATFORM_SYSTEM_ERROR_H_
