#include "program_arguments.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace {

// The ANSI conversion of the runtime would replace a character the code
// page lacks by a look-alike ("best fit"), naming another file.
std::string ToCodePage(const wchar_t* text, UINT codePage, bool* exact) {
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* defaultUsed = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int size =
        WideCharToMultiByte(codePage, flags, text, -1, nullptr, 0, nullptr, defaultUsed);
    if (size <= 0) {
        *exact = false;
        return "";
    }
    std::string converted(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, text, -1, &converted[0], size, nullptr, defaultUsed);
    converted.pop_back();  // the terminator
    *exact = usedDefault == FALSE;
    return converted;
}

}  // namespace

// Read in UTF-16, as the system holds the command line.
std::vector<ProgramArgument> ProgramArguments(int, char**) {
    std::vector<ProgramArgument> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return arguments;
    }
    for (int i = 1; i < count; ++i) {
        ProgramArgument argument;
        bool utf8Exact = true;
        argument.path = ToCodePage(wide[i], CP_ACP, &argument.exact);
        argument.utf8 = ToCodePage(wide[i], CP_UTF8, &utf8Exact);
        arguments.push_back(argument);
    }
    LocalFree(wide);
    return arguments;
}
