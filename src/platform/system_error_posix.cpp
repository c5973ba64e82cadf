/*
 * Takes both the code and its text from the C library.
 */
#include "system_error.h"

#include <cerrno>
#include <cstring>

int LastSystemError() {
    return errno;
}

std::string SystemErrorText(int code) {
    return strerror(code);
}
