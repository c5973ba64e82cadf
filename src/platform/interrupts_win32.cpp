#include "interrupts.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

volatile LONG noted = 0;

BOOL WINAPI Note(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    InterlockedExchange(&noted, event == CTRL_C_EVENT ? SIGINT : SIGBREAK);
    return TRUE;
}

}  // namespace

void NoteInterrupts() {
    SetConsoleCtrlHandler(Note, TRUE);
}

bool InterruptRequested() {
    return noted != 0;
}

int InterruptSignal() {
    return static_cast<int>(noted);
}

void EndByInterrupt() {
    fflush(nullptr);
    // The status cmd.exe shows for a run ended by Ctrl-C.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}
