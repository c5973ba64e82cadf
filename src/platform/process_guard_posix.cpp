#include "process_guard.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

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
    return true;
}
