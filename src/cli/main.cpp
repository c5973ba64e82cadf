#include "command_line.h"
#include "process_guard.h"
#include "program_arguments.h"

int main(int argc, char** argv) {
    if (RefuseRaisedRights()) {
        return 1;
    }
    if (!GuardProcess()) {
        return 1;
    }
    return RunCommandLine(ProgramArguments(argc, argv));
}
