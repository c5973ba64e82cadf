// Runs a command with its standard output and error going to a file, and
// prints the command's wall time in seconds and its peak resident memory in
// KiB, as the benchmark compares them. With --evict, FILE's pages leave the
// page cache first, so that the command reads it from the disk.
//   timed_run [--evict FILE] OUTPUT_FILE COMMAND [ARGUMENT...]
// Its exit status is the command's, or 127 when it could not be run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kCouldNotRun = 127;
constexpr int kUsage = 2;

// Dirty pages stay in the cache whatever one advises: written first, all go.
bool Evict(const char* path) {
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    const bool evicted =
        fdatasync(file) == 0 && posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED) == 0;
    close(file);
    return evicted;
}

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
    const bool evict = argc > 1 && std::strcmp(argv[1], "--evict") == 0;
    if (evict) {
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: timed_run [--evict FILE] OUTPUT_FILE COMMAND [ARGUMENT...]\n");
        return kUsage;
    }
    if (evict && !Evict(argv[0])) {
        std::perror(argv[0]);
        return kCouldNotRun;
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
