#include "bus_error_guard.h"

#include <csetjmp>
#include <csignal>

namespace {

thread_local sigjmp_buf* tActiveBody = nullptr;
struct sigaction previousAction {};
int holders = 0;

void OnBusError(int signal) {
    if (tActiveBody != nullptr) {
        siglongjmp(*tActiveBody, 1);
    }
    // Not a run's fault: the action there was before, which the faulting
    // instruction meets again when this returns.
    sigaction(signal, &previousAction, nullptr);
}

}  // namespace

void HoldBusErrorHandler() {
    if (holders++ > 0) {
        return;
    }
    // Not deferred, so that the signal is not left blocked after the jump
    // out of the handler; nor is the mask saved by the run, which would cost
    // a system call each time.
    struct sigaction guard {};
    guard.sa_handler = OnBusError;
    guard.sa_flags = SA_NODEFER;
    sigemptyset(&guard.sa_mask);
    sigaction(SIGBUS, &guard, &previousAction);
}

void ReleaseBusErrorHandler() {
    if (--holders == 0) {
        sigaction(SIGBUS, &previousAction, nullptr);
    }
}

bool RunCatchingBusErrors(void (*body)(void* context), void* context) {
    HoldBusErrorHandler();
    sigjmp_buf jump;
    volatile bool completed = false;
    if (sigsetjmp(jump, 0) == 0) {
        tActiveBody = &jump;
        body(context);
        completed = true;
    }
    tActiveBody = nullptr;
    ReleaseBusErrorHandler();
    return completed;
}
