// Copies of this program run side by side, each writing its report into a
// pipe that the run reads once the copy has ended.
#ifndef ZRL2VOLT_PLATFORM_CHILD_PROCESS_H_
#define ZRL2VOLT_PLATFORM_CHILD_PROCESS_H_

#include <cstdint>
#include <string>
#include <vector>

struct ChildProcess {
    intptr_t process = -1;  // the process id, or its handle on Windows
    intptr_t output = -1;   // the read end of the pipe its standard output goes into
};

// How a copy ended: its exit status, or the signal that ended it.
struct ChildEnd {
    int exitStatus = -1;
    int signal = 0;      // 0 when it exited
    std::string output;  // all it wrote on standard output
};

// Starts this program's own executable with `args` (UTF-8 on Windows, the
// system's bytes elsewhere), standard input and error on the null device.
// False, with the system's error, when it could not be started.
bool StartChild(const std::vector<std::string>& args, ChildProcess* child);

// Waits up to `timeoutMs` for one of `children` to end, then reads what it
// wrote and frees it. Returns its index; -1 when none ended in that time.
int WaitForAnyChild(const std::vector<ChildProcess>& children, int timeoutMs, ChildEnd* end);

// Asks a running copy to end as an interrupt would, so that it removes its
// unfinished output.
void InterruptChild(const ChildProcess& child);

#endif  // ZRL2VOLT_PLATFORM_CHILD_PROCESS_H_
