#include "program_arguments.h"

// The bytes of each argument are the name, whatever their encoding.
std::vector<ProgramArgument> ProgramArguments(int argc, char** argv) {
    std::vector<ProgramArgument> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back({argv[i], argv[i], true});
    }
    return arguments;
}
