#include "interrupts.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

volatile sig_atomic_t noted = 0;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void Note(int signal) {
    noted = signal;
}

}  // namespace

void NoteInterrupts() {
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait returns, to pass the signal on
    for (const int signal : kSignals) {
        sigaction(signal, &action, nullptr);
    }
}

bool InterruptRequested() {
    return noted != 0;
}

int InterruptSignal() {
    return noted;
}

void EndByInterrupt() {
    const int signal = noted;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    fflush(nullptr);
    raise(signal);
    _exit(128 + signal);
}
