#include <windows.h>

#include <cstring>

#include "registry.h"
#include "system_error.h"

namespace {

// The place every failure line names: there is one registry.
constexpr char kRegistryName[] = "registry";

bool Fail(const std::string& reason, LookupFailures* failures) {
    failures->push_back({kRegistryName, reason});
    return false;
}

bool FailWith(RegistryAnswer answer, const char* subkey, const char* name,
              LookupFailures* failures) {
    return Fail(RegistryAnswerText(answer, subkey, name), failures);
}

}  // namespace

std::string OwnRegistryHint(const std::string& /*what*/) {
    return "";
}

bool ReadMachinePath(const char* subkey, const char* name, std::string* path,
                     LookupFailures* failures) {
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_READ, &key);
    if (opened == ERROR_FILE_NOT_FOUND) {
        return FailWith(RegistryAnswer::kNoKey, subkey, name, failures);
    }
    if (opened != ERROR_SUCCESS) {
        // Registry calls return their error code, so it is taken from the result and not from
        // LastSystemError.
        return Fail(SystemErrorText(static_cast<int>(opened)), failures);
    }
    char buffer[kMaxRegistryPathLength + 1];
    DWORD type = REG_NONE;
    // Goes in as the buffer's capacity and comes back as the bytes stored, which bounds the search
    // for the terminator below.
    DWORD size = sizeof buffer;
    const LONG status =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    // Closed before the status is looked at, so no return below leaves the key open.
    RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND) {
        return FailWith(RegistryAnswer::kNoValue, subkey, name, failures);
    }
    // ERROR_MORE_DATA passes here so that the type is judged first: a long value of another type
    // is reported as not a string.
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) {
        return Fail(SystemErrorText(static_cast<int>(status)), failures);
    }
    if (type != REG_SZ) {
        return FailWith(RegistryAnswer::kNotString, subkey, name, failures);
    }
    // A value stored without its terminator that fills the buffer is longer too.
    if (status == ERROR_MORE_DATA || memchr(buffer, '\0', size) == nullptr) {
        return FailWith(RegistryAnswer::kTooLong, subkey, name, failures);
    }
    *path = buffer;
    return true;
}
