// What differs on POSIX: processes, file times, the registry as an export
// file, loaded libraries and the devices and file kinds only POSIX has.
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "driver_key.h"
#include "file_time_calendar.h"
#include "registry_export.h"
#include "test_support.h"

namespace {

uint64_t ToFileTime(const timespec& time) {
    const int64_t ticks = static_cast<int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100;
    return static_cast<uint64_t>(ticks) + kUnixEpochFileTime;
}

}  // namespace

namespace {

// In the child, between fork and exec: only what is safe there.
[[noreturn]] void StartChild(const std::vector<std::string>& args, const std::string& workingDir,
                             const ChildSetup& setup, int output, int errors) {
    // No descriptor is put on 1 here, so the captured output stays empty; standard error remains
    // the parent's own.
    if (setup.standardStreamsClosed) {
        close(0);
        close(1);
    } else if (!setup.outputFile.empty()) {
        // Opened before the change of user and of directory, so a relative name counts from the
        // parent's directory.
        const int file = open(setup.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0) {
            // 126 marks a failed setup step and 127 a failed exec. _exit leaves the stdio buffers
            // copied from the parent unflushed.
            _exit(126);
        }
        dup2(file, 1);
    } else {
        dup2(output, 1);
    }
    if (errors >= 0) {
        dup2(errors, 2);
    }
    // Soft and hard limit alike, and kept across exec. A write past it raises SIGXFSZ, which by
    // default kills the child and so gives exit code -1.
    if (setup.fileSizeLimit != 0) {
        const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Groups go first, while the process still has root's rights; after setuid it could no longer
    // change them.
    if (setup.userId != 0 &&
        (setgroups(0, nullptr) != 0 || setgid(setup.userId) != 0 || setuid(setup.userId) != 0)) {
        _exit(126);
    }
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) {
        _exit(126);
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // Does not search PATH; a relative program path counts from workingDir, already entered above.
    // It returns only on failure.
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& workingDir) {
    ProcessResult result;
    RunProcessWith(args, workingDir, ChildSetup(), &result);
    return result;
}

// Returns true for every setup here; a child that could not be set up or executed shows as exit
// code 126 or 127.
bool RunProcessWith(const std::vector<std::string>& args, const std::string& workingDir,
                    const ChildSetup& setup, ProcessResult* result) {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe");
    }
    // Closed before the fork so that the child holds no read end either; with one left open, its
    // writes would not fail as on a broken pipe.
    if (setup.outputUnread) {
        close(fds[0]);  // gone before the child writes a byte
        fds[0] = -1;
    }
    // Standard error into a file, read once the child is gone: a second pipe
    // would need both read side by side.
    FILE* errors = setup.standardStreamsClosed ? nullptr : tmpfile();
    const pid_t pid = fork();
    if (pid == 0) {
        StartChild(args, workingDir, setup, fds[1], errors != nullptr ? fileno(errors) : -1);
    }
    // With this copy open the read loop would never meet end of file.
    close(fds[1]);
    *result = ProcessResult();
    char chunk[4096];
    ssize_t n = 0;
    // Drained before waitpid: a child that fills the pipe blocks until someone reads, and waiting
    // first would hang both.
    while (fds[0] >= 0 && (n = read(fds[0], chunk, sizeof chunk)) > 0) {
        result->output.append(chunk, static_cast<size_t>(n));
    }
    if (fds[0] >= 0) {
        close(fds[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1.
    result->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (errors != nullptr) {
        // The child wrote through the same file offset, which now stands after its last byte.
        rewind(errors);
        size_t got = 0;
        while ((got = fread(chunk, 1, sizeof chunk, errors)) > 0) {
            result->errors.append(chunk, got);
        }
        fclose(errors);
    }
    return true;
}

bool ReadsCanKeepAccessTime() {
    return true;
}

// As the file's owner: the tests read only files they made.
std::string ReadFileBytesUnseen(const std::string& path) {
    // O_NOATIME is refused to anyone but the owner or a privileged process; the result is then "",
    // as for an empty file.
    const int fd = open(path.c_str(), O_RDONLY | O_NOATIME | O_CLOEXEC);
    if (fd < 0) {
        return "";
    }
    std::string bytes;
    char chunk[65536];
    ssize_t n = 0;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
}

// Follows links. A path that cannot be examined gives three zeros.
FileTimes GetFileTimes(const std::string& path) {
    struct stat info {};
    FileTimes times;
    if (stat(path.c_str(), &info) == 0) {
        times.lastAccess = ToFileTime(info.st_atim);
        times.lastWrite = ToFileTime(info.st_mtim);
    }
    return times;
}

void SetLastWriteTime(const std::string& path, uint64_t time) {
    const int64_t ticks = static_cast<int64_t>(time - kUnixEpochFileTime);
    timespec times[2] = {{0, UTIME_OMIT}, {}};
    times[1].tv_sec = static_cast<time_t>(ticks / 10000000);
    times[1].tv_nsec = static_cast<long>(ticks % 10000000 * 100);
    if (times[1].tv_nsec < 0) {
        times[1].tv_nsec += 1000000000;
        --times[1].tv_sec;
    }
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        throw std::runtime_error("cannot set the time of " + path);
    }
}

// The added null byte is what selects the quoted form in RegisterDriverValue.
void RegisterDriver(const std::string& libraryPath, const TempDir& scratch) {
    RegisterDriverValue("QV918E", 1, libraryPath + '\0', scratch);
}

// REG_SZ as a quoted string, anything else as a hex list of its bytes.
void RegisterDriverValue(const std::string& driverKey, uint32_t type, const std::string& bytes,
                         const TempDir& scratch) {
    std::string key = ZRL2VOLT_DRIVERS_KEY;
    if (!driverKey.empty()) {
        key += "\\" + driverKey;
    }
    std::string value;
    if (type == 1 && !bytes.empty() && bytes.back() == '\0') {
        value = QuotedRegistryString(bytes.substr(0, bytes.size() - 1));
    } else {
        char prefix[16];
        snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(type));
        value = prefix;
        for (size_t i = 0; i < bytes.size(); ++i) {
            char byte[4];
            snprintf(byte, sizeof byte, "%s%02x", i == 0 ? "" : ",",
                     static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
            value += byte;
        }
    }
    const std::string file = RegistryName(scratch);
    WriteFileBytes(file, RegistryExport(kRegedit4Header, key, "\"path\"=" + value));
    SetEnvironment("ZRL2VOLT_REGISTRY", file.c_str());
}

bool IsLibraryLoaded(const std::string& path) {
    // RTLD_NOLOAD loads nothing, but a handle it finds counts as one more reference, which dlclose
    // gives back.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

namespace {

// An empty registry, not the system's: tests never depend on the machine's.
constexpr char kNoRegistry[] = "/nonexistent/zrl2volt-registry.reg";

}  // namespace

void UnregisterDriver() {
    SetEnvironment("ZRL2VOLT_REGISTRY", kNoRegistry);
}

// The one registry file of the scratch directory, which the tool reads
// through ZRL2VOLT_REGISTRY.
std::string RegistryName(const TempDir& scratch) {
    return scratch.File("registry.reg");
}

std::string UnregisteredFailure() {
    return std::string("zrl2volt: ") + kNoRegistry + ": no such file\n" + OwnRegistryHintLine();
}

std::string OwnRegistryHintLine() {
    return "zrl2volt: set ZRL2VOLT_REGISTRY to a registry file that names the QV918E driver\n";
}

void SetEnvironment(const char* name, const char* value) {
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

std::string BuildPath(const char* path) {
    return path;
}

std::string AsConsoleOutput(const std::string& text) {
    return text;
}

bool MakeFifo(const std::string& path) {
    return mkfifo(path.c_str(), 0644) == 0;
}

void ReleasePipeReader(const std::string& path) {
    // Without O_NONBLOCK this would wait for a reader; with it, the open fails when there is none.
    // Closing the only writer ends the reader's wait.
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        close(writer);
    }
}

// The bytes go out unchanged, so malformed exports can be given too.
bool UseRegistryFile(const std::string& bytes, const TempDir& scratch) {
    const std::string file = RegistryName(scratch);
    WriteFileBytes(file, bytes);
    SetEnvironment("ZRL2VOLT_REGISTRY", file.c_str());
    return true;
}

bool SetOwner(const std::string& path, unsigned owner) {
    return lchown(path.c_str(), owner, owner) == 0;
}

bool HasPosixModes() {
    return true;
}

bool PermissionsApply() {
    return geteuid() != 0;
}

std::string NullDevice() {
    return "/dev/null";
}

std::string AlwaysFullDevice() {
    return FileExists("/dev/full") ? "/dev/full" : "";
}

Terminal::Terminal() {
    const int near = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (near < 0) {
        return;
    }
    // The far end can be opened only after grantpt and unlockpt. On failure path_ stays empty and
    // near_ stays -1, which the other methods check.
    const char* far = grantpt(near) == 0 && unlockpt(near) == 0 ? ptsname(near) : nullptr;
    if (far == nullptr) {
        close(near);
        return;
    }
    path_ = far;
    near_ = near;
}

Terminal::~Terminal() {
    if (near_ >= 0) {
        close(static_cast<int>(near_));
    }
}

std::string Terminal::Unread() const {
    std::string unread;
    char chunk[4096];
    ssize_t n = 0;
    // The near end is non-blocking, so the loop stops once nothing is waiting. What it returns is
    // consumed.
    while (near_ >= 0 && (n = read(static_cast<int>(near_), chunk, sizeof chunk)) > 0) {
        unread.append(chunk, static_cast<size_t>(n));
    }
    return unread;
}

// Loop devices are major 7; one this high has nothing attached to it.
bool MakeBlockDevice(const std::string& path) {
    return geteuid() == 0 && mknod(path.c_str(), S_IFBLK | 0600, makedev(7, 250)) == 0;
}

bool GiveToGroup(const std::string& path, uint32_t groupId) {
    // The owner becomes root, so groupId must not be 0 for owner and group to differ.
    return geteuid() == 0 && chown(path.c_str(), 0, groupId) == 0 && chmod(path.c_str(), 0664) == 0;
}

bool KeepsAnyFileTime(const std::string& dir) {
    struct statfs info {};
    return statfs(dir.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

const SystemErrorCodes& ErrorCodes() {
    // In the order of the struct's fields; a folder opened for writing as a file gives EISDIR.
    static const SystemErrorCodes kCodes = {ENOENT, EISDIR, EACCES, ENOSPC, EFBIG, EPERM};
    return kCodes;
}
