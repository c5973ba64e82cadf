// What differs on Windows: quoting and processes, file times, the system's
// registry, loaded modules, console line ends and Wine's view of paths.
#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "driver_key.h"
#include "test_support.h"

namespace {

constexpr char kDriversKey[] = ZRL2VOLT_DRIVERS_KEY;

uint64_t ToU64(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// One argument as the C runtime's command-line parser reads it back:
// backslashes double only where a quote follows them.
std::string QuoteArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        return arg;
    }
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string CommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        line += (line.empty() ? "" : " ") + QuoteArgument(arg);
    }
    return line;
}

std::string ReadAll(HANDLE pipe) {
    std::string output;
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &n, nullptr) != 0 && n > 0) {
        output.append(chunk, n);
    }
    return output;
}

// A pipe whose write end the child inherits as its standard output.
void MakeOutputPipe(HANDLE* readEnd, HANDLE* writeEnd) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (CreatePipe(readEnd, writeEnd, &inherit, 0) == 0) {
        throw std::runtime_error("CreatePipe");
    }
    SetHandleInformation(*readEnd, HANDLE_FLAG_INHERIT, 0);
}

// A file the child inherits as its standard error, gone once closed; read
// after the child ends, so that no second pipe needs reading beside the first.
HANDLE MakeErrorFile() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"zer", 0, name) == 0) {
        throw std::runtime_error("GetTempFileName");
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &inherit, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("CreateFile for standard error");
    }
    return file;
}

std::string ReadErrorFile(HANDLE file) {
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    return ReadAll(file);
}

std::wstring Wide(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], size);
    wide.pop_back();
    return wide;
}

// Starts the child with its standard output on `writeEnd`; false when it
// could not be started. The arguments are UTF-8 and reach the child in
// UTF-16, as a user's command line would, whatever the ANSI code page holds.
bool StartProcess(const std::vector<std::string>& args, const std::string& workingDir,
                  HANDLE writeEnd, HANDLE errors, PROCESS_INFORMATION* process) {
    std::wstring line = Wide(CommandLine(args));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = errors;
    const std::wstring program = Wide(args[0]);
    const std::wstring folder = Wide(workingDir);
    return CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                          workingDir.empty() ? nullptr : folder.c_str(), &startup, process) != 0;
}

// Under Wine a start now and then fails for no reason of the child's, which
// then never ran: a few tries, and the error in the output if all fail.
bool StartWithRetries(const std::vector<std::string>& args, const std::string& workingDir,
                      HANDLE writeEnd, HANDLE errors, PROCESS_INFORMATION* process,
                      std::string* failure) {
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
        if (StartProcess(args, workingDir, writeEnd, errors, process)) {
            return true;
        }
        *failure = "(CreateProcess failed, error " + std::to_string(GetLastError()) + ")";
        if (attempt == kTries) {
            return false;
        }
        Sleep(100);
    }
}

}  // namespace

namespace {

// Standard output into a file, emptied first and shared as cmd's `>` makes it.
HANDLE MakeOutputFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE file =
        CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("CreateFile for standard output");
    }
    return file;
}

// The child's standard output into `outputFile`, or a pipe read here when "".
ProcessResult RunInto(const std::vector<std::string>& args, const std::string& workingDir,
                      const std::string& outputFile) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (outputFile.empty()) {
        MakeOutputPipe(&readEnd, &writeEnd);
    } else {
        writeEnd = MakeOutputFile(outputFile);
    }
    const HANDLE errors = MakeErrorFile();
    PROCESS_INFORMATION process{};
    ProcessResult result;
    const bool started =
        StartWithRetries(args, workingDir, writeEnd, errors, &process, &result.output);
    CloseHandle(writeEnd);  // the child's copy alone keeps the pipe open
    if (!started) {
        if (readEnd != nullptr) {
            CloseHandle(readEnd);
        }
        CloseHandle(errors);
        return result;
    }
    if (readEnd != nullptr) {
        result.output = ReadAll(readEnd);
        CloseHandle(readEnd);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    result.errors = ReadErrorFile(errors);
    CloseHandle(errors);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& workingDir) {
    return RunInto(args, workingDir, "");
}

// Windows starts no child with its streams closed, nor with a file size limit
// or as another user from here: only its standard output goes elsewhere.
bool RunProcessWith(const std::vector<std::string>& args, const std::string& workingDir,
                    const ChildSetup& setup, ProcessResult* result) {
    if (setup.standardStreamsClosed || setup.outputUnread || setup.fileSizeLimit != 0 ||
        setup.userId != 0) {
        return false;
    }
    *result = RunInto(args, workingDir, setup.outputFile);
    return true;
}

// Windows keeps a last-access time as its volume's settings say, and Wine
// as the Linux file system under it does.
bool ReadsCanKeepAccessTime() {
    return false;
}

std::string ReadFileBytesUnseen(const std::string& path) {
    return ReadFileBytes(path);
}

FileTimes GetFileTimes(const std::string& path) {
    FileTimes times;
    // Attributes only, so that looking does not count as an access.
    const HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return times;
    }
    FILETIME creation{};
    FILETIME access{};
    FILETIME write{};
    if (GetFileTime(file, &creation, &access, &write) != 0) {
        times = {ToU64(creation), ToU64(access), ToU64(write)};
    }
    CloseHandle(file);
    return times;
}

void SetLastWriteTime(const std::string& path, uint64_t time) {
    const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    FILETIME write{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    const bool set = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &write);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    if (!set) {
        throw std::runtime_error("cannot set the time of " + path);
    }
}

void RegisterDriver(const std::string& libraryPath, const TempDir& scratch) {
    RegisterDriverValue("QV918E", REG_SZ, libraryPath + '\0', scratch);
}

// In the real registry, which Wine keeps in the prefix for every process
// started there. Like a registry file written anew, it replaces whatever an
// earlier registration left.
void RegisterDriverValue(const std::string& driverKey, uint32_t type, const std::string& bytes,
                         const TempDir&) {
    UnregisterDriver();
    std::string name = kDriversKey;
    if (!driverKey.empty()) {
        name += "\\" + driverKey;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create registry key " + name);
    }
    const LONG status =
        RegSetValueExA(key, "path", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error("cannot set the registry value path under " + name);
    }
}

bool IsLibraryLoaded(const std::string& path) {
    return GetModuleHandleA(path.c_str()) != nullptr;
}

// Everything the tests may have put under the drivers' key, whatever its shape.
void UnregisterDriver() {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kDriversKey);
}

std::string RegistryName(const TempDir&) {
    return "registry";
}

std::string UnregisteredFailure() {
    return "zrl2volt: registry: no key HKEY_LOCAL_MACHINE\\" ZRL2VOLT_QV918E_KEY "\n";
}

std::string OwnRegistryHintLine() {
    return "";
}

void SetEnvironment(const char* name, const char* value) {
    // Both copies: the runtime's for getenv, the system's for children.
    SetEnvironmentVariableA(name, value);
    _putenv_s(name, value == nullptr ? "" : value);
}

// Wine maps drive Z: to "/".
std::string BuildPath(const char* path) {
    std::string windows = path;
    if (windows.empty() || windows[0] != '/') {
        return windows;
    }
    windows.insert(0, "Z:");
    for (char& c : windows) {
        if (c == '/') {
            c = '\\';
        }
    }
    return windows;
}

std::string AsConsoleOutput(const std::string& text) {
    std::string console;
    for (char c : text) {
        if (c == '\n') {
            console += '\r';
        }
        console += c;
    }
    return console;
}

bool MakeFifo(const std::string&) {
    return false;
}

void ReleasePipeReader(const std::string&) {}

// The registry is the system's own here.
bool UseRegistryFile(const std::string&, const TempDir&) {
    return false;
}

bool SetOwner(const std::string&, unsigned) {
    return false;
}

bool HasPosixModes() {
    return false;
}

bool PermissionsApply() {
    return false;
}

std::string NullDevice() {
    return "NUL";
}

std::string AlwaysFullDevice() {
    return "";
}

Terminal::Terminal() = default;
Terminal::~Terminal() = default;

std::string Terminal::Unread() const {
    return "";
}

bool MakeBlockDevice(const std::string&) {
    return false;
}

bool GiveToGroup(const std::string&, uint32_t) {
    return false;
}

// Asked of a file: a time before 1901 comes back as it went in, or clamped.
bool KeepsAnyFileTime(const std::string& dir) {
    const std::string path = dir + "\\time probe";
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    constexpr uint64_t k1700 = 31241376000000000ULL;  // 1700-01-01
    const FILETIME old = {static_cast<DWORD>(k1700), static_cast<DWORD>(k1700 >> 32)};
    FILETIME kept{};
    const bool keeps = SetFileTime(file, nullptr, nullptr, &old) != 0 &&
                       GetFileTime(file, nullptr, nullptr, &kept) != 0 && ToU64(kept) == ToU64(old);
    CloseHandle(file);
    return keeps;
}

const SystemErrorCodes& ErrorCodes() {
    static const SystemErrorCodes kCodes = {ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                                            ERROR_ACCESS_DENIED,  ERROR_DISK_FULL,
                                            ERROR_FILE_TOO_LARGE, ERROR_ACCESS_DENIED};
    return kCodes;
}
