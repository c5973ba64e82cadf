#include "process_guard.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Lock-free atomics: safe in a signal handler, and read from any thread.
std::atomic<int> deferrals{0};
std::atomic<int> interruptedBy{0};

static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

[[noreturn]] void EndBy(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);  // only if the signal did not end the process
}

void OnInterrupt(int signal) {
    if (deferrals.load() == 0) {
        EndBy(signal);
    }
    interruptedBy = signal;
}

// Restarted calls leave a driver that the run has loaded undisturbed.
void HandleInterrupts() {
    for (const int signal : kInterrupts) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (const int other : kInterrupts) {
            sigaddset(&action.sa_mask, other);
        }
        sigaction(signal, &action, nullptr);
    }
}

// An open takes the lowest free descriptor: the closed one, once those
// below it are open.
bool FillIfClosed(int fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
        return true;
    }
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened == fd) {
        return true;
    }
    if (opened >= 0) {
        close(opened);
    }
    return false;
}

}  // namespace

bool RefuseRaisedRights() {
    constexpr char kRefusal[] =
        "zrl2volt: refuses to run with set-user-ID or set-group-ID rights\n";
    if (getauxval(AT_SECURE) == 0) {
        return false;
    }
    // Unbuffered, at once: nothing of the run has begun.
    const ssize_t written = write(STDERR_FILENO, kRefusal, sizeof kRefusal - 1);
    static_cast<void>(written);
    return true;
}

bool GuardProcess() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (!FillIfClosed(fd)) {
            return false;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    HandleInterrupts();
    return true;
}

void DeferInterrupts() {
    ++deferrals;
}

void AllowInterrupts() {
    --deferrals;
}

bool Interrupted() {
    return interruptedBy != 0;
}

void EndByInterrupt() {
    fflush(stdout);
    fflush(stderr);
    const int signal = interruptedBy.load();
    EndBy(signal != 0 ? signal : SIGINT);
}
