#include "process_guard.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace {

// How a console process ends at Ctrl-C when nothing handles it.
constexpr UINT kEndedByCtrlC = 0xC000013AU;

std::atomic<int> deferrals{0};
std::atomic<bool> interrupted{false};

// Runs on a thread of its own: FALSE lets the system end the process.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    if (deferrals.load() == 0) {
        return FALSE;
    }
    interrupted = true;
    return TRUE;
}

}  // namespace

// A closed standard handle is no handle at all here: no file can take its
// place, and writes to a console or pipe that went away just fail.
bool RefuseRaisedRights() {
    return false;
}

bool GuardProcess() {
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    return true;
}

void DeferInterrupts() {
    ++deferrals;
}

void AllowInterrupts() {
    --deferrals;
}

bool Interrupted() {
    return interrupted.load();
}

void EndByInterrupt() {
    fflush(stdout);
    fflush(stderr);
    ExitProcess(kEndedByCtrlC);
}
