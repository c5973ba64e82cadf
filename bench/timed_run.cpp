// Runs a command with its standard output and error going to a file, and
// prints the command's wall time in seconds and its peak resident memory in
// KiB, as the benchmark compares them.
//   timed_run OUTPUT_FILE COMMAND [ARGUMENT...]
// Its exit status is the command's, or 127 when it could not be run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kCouldNotRun = 127;

// In the child: takes `outputPath` as standard output and error, then runs
// the command.
[[noreturn]] void RunCommand(const char* outputPath, char** command) {
    const int output = open(outputPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(output, STDERR_FILENO) < 0) {
        _exit(kCouldNotRun);
    }
    execvp(command[0], command);
    _exit(kCouldNotRun);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: timed_run OUTPUT_FILE COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return kCouldNotRun;
    }
    if (child == 0) {
        RunCommand(argv[1], argv + 2);
    }
    int status = 0;
    rusage usage{};
    // The child's own usage, not that of anything else this process waited for.
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("wait4");
        return kCouldNotRun;
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    std::printf("%.6f %ld\n", wall.count(), usage.ru_maxrss);
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return kCouldNotRun;
}
