/*
 * Hands the query to Windows, whose return values already fit the contract.
 */
#include "current_directory.h"

#include <windows.h>

const char kPathSeparator[] = "\\";

uint32_t GetCurrentDirectoryPath(uint32_t size, char* buffer) {
    return GetCurrentDirectoryA(size, buffer);
}
