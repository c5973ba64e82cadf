/*
 * Words the outcome of a lookup as the reason a failure line gives, naming the key when that is
 * absent and the value otherwise.
 */
#include "registry.h"

std::string RegistryAnswerText(RegistryAnswer answer, const char* subkey, const char* name) {
    const std::string quoted = std::string("\"") + name + "\"";
    switch (answer) {
        case RegistryAnswer::kFound:
            return "";
        case RegistryAnswer::kNoKey:
            return std::string("no key HKEY_LOCAL_MACHINE\\") + subkey;
        case RegistryAnswer::kNoValue:
            return "no value " + quoted;
        case RegistryAnswer::kNotString:
            return quoted + " is not a string";
        case RegistryAnswer::kTooLong:
            return quoted + " is longer than " + std::to_string(kMaxRegistryPathLength) +
                   " characters";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}
