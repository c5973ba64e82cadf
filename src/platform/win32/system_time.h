// FILETIME and SYSTEMTIME are the platform's own here.
#ifndef ZRL2VOLT_PLATFORM_SYSTEM_TIME_H_
#define ZRL2VOLT_PLATFORM_SYSTEM_TIME_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#endif  // ZRL2VOLT_PLATFORM_SYSTEM_TIME_H_
