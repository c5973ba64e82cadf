#include "command_line.h"
#include "process_guard.h"
#include "program_arguments.h"

int main(int argc, char** argv) {
    if (!GuardProcess()) {
        return 1;
    }
    return RunCommandLine(ProgramArguments(argc, argv));
}
