// The command line's arguments, as the run opens files by them.
#ifndef ZRL2VOLT_PLATFORM_PROGRAM_ARGUMENTS_H_
#define ZRL2VOLT_PLATFORM_PROGRAM_ARGUMENTS_H_

#include <string>
#include <vector>

struct ProgramArgument {
    std::string path;  // as the system's 8-bit file functions take it
    std::string utf8;  // the same in UTF-8, for reports that must be UTF-8
    // False when `path` is not exactly what was typed: a name the system's
    // 8-bit code page cannot hold would open another file.
    bool exact = true;
};

// Every argument after the program's name.
std::vector<ProgramArgument> ProgramArguments(int argc, char** argv);

#endif  // ZRL2VOLT_PLATFORM_PROGRAM_ARGUMENTS_H_
