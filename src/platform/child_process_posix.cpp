#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace {

// The executable this process runs, whatever name or path started it.
constexpr char kSelf[] = "/proc/self/exe";

std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return text;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

bool SpawnWithPipe(const std::vector<std::string>& args, int pipeWrite, pid_t* pid) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("zrl2volt"));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeWrite, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawn(pid, kSelf, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    errno = failed;
    return failed == 0;
}

// Reaps one of this process's children that has ended, within `timeoutMs`.
pid_t WaitForEnd(int timeoutMs, int* status) {
    constexpr int kStepMs = 2;
    for (int waited = 0;; waited += kStepMs) {
        const pid_t pid = waitpid(-1, status, WNOHANG);
        if (pid != 0 || waited >= timeoutMs) {
            return pid;
        }
        const timespec step{0, kStepMs * 1000000L};
        nanosleep(&step, nullptr);
    }
}

}  // namespace

bool StartChild(const std::vector<std::string>& args, ChildProcess* child) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    pid_t pid = -1;
    const bool started = SpawnWithPipe(args, ends[1], &pid);
    const int error = errno;
    close(ends[1]);
    if (!started) {
        close(ends[0]);
        errno = error;
        return false;
    }
    child->process = pid;
    child->output = ends[0];
    return true;
}

int WaitForAnyChild(const std::vector<ChildProcess>& children, int timeoutMs, ChildEnd* end) {
    int status = 0;
    const pid_t pid = WaitForEnd(timeoutMs, &status);
    if (pid <= 0) {
        return -1;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].process != pid) {
            continue;
        }
        // It has ended: all it wrote waits in the pipe.
        end->output = ReadToEnd(static_cast<int>(children[i].output));
        close(static_cast<int>(children[i].output));
        end->signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        end->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return static_cast<int>(i);
    }
    return -1;
}

void InterruptChild(const ChildProcess& child) {
    kill(static_cast<pid_t>(child.process), SIGTERM);
}
