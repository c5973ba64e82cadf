// What the tests need of the platform: scratch directories, files, child
// processes, file times and registering a driver library.
#ifndef ZRL2VOLT_TESTS_SUPPORT_TEST_SUPPORT_H_
#define ZRL2VOLT_TESTS_SUPPORT_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <vector>

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // `name` inside the directory, with the platform's separator.
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output, bytes as the child wrote them
    std::string errors;  // standard error, likewise
};

// Runs `args` (args[0] the program) in `workingDir` ("" = this one), with
// standard output and standard error captured. Arguments are bytes on POSIX, UTF-8 on Windows.
ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& workingDir = "");

// Ways a child may be started that schedulers, shells and limits give it.
struct ChildSetup {
    bool standardStreamsClosed = false;  // input and output closed: nothing is captured
    bool outputUnread = false;           // output a pipe whose reader is gone
    std::string outputFile;              // output into this file instead; "" for the pipe
    uint64_t fileSizeLimit = 0;          // bytes any file may reach; 0 for none
    // The user and group id the child runs under, as root can start one;
    // 0 for this process's own.
    uint32_t userId = 0;
};
// RunProcess with `setup`; false where the platform cannot start a child so.
bool RunProcessWith(const std::vector<std::string>& args, const std::string& workingDir,
                    const ChildSetup& setup, ProcessResult* result);

// Whether a file can be read without its access time moving; where it can,
// ReadFileBytesUnseen reads it so.
bool ReadsCanKeepAccessTime();
std::string ReadFileBytesUnseen(const std::string& path);

// The file's times as FILETIME values; creation is 0 where the platform keeps none.
struct FileTimes {
    uint64_t creation = 0;
    uint64_t lastAccess = 0;
    uint64_t lastWrite = 0;
};
FileTimes GetFileTimes(const std::string& path);
// Sets the last-write time to the FILETIME `time`, to the 100 ns, and no other.
void SetLastWriteTime(const std::string& path, uint64_t time);

// Makes HKEY_LOCAL_MACHINE\SOFTWARE\Tarvenic\Drivers\1.0\QV918E "path" name
// `libraryPath`, for this process and those it starts; `scratch` may hold
// whatever that takes. UnregisterDriver() takes it away again.
void RegisterDriver(const std::string& libraryPath, const TempDir& scratch);
void UnregisterDriver();
// The same value as raw bytes of registry type `type` (1 REG_SZ, 2 REG_EXPAND_SZ, ...), under
// the key SOFTWARE\Tarvenic\Drivers\1.0 followed by `driverKey` ("" for none).
void RegisterDriverValue(const std::string& driverKey, uint32_t type, const std::string& bytes,
                         const TempDir& scratch);

// The name the tool gives the registry in its failure lines: the file that
// RegisterDriver wrote in `scratch`, or the system's registry.
std::string RegistryName(const TempDir& scratch);
// The failure lines, with their ends, of a run with no driver registered.
std::string UnregisteredFailure();
// The line, with its end, that follows a run's failures to find the driver
// where the user may name a registry file of their own; "" elsewhere.
std::string OwnRegistryHintLine();

// Whether the library at `path` is loaded into this process.
bool IsLibraryLoaded(const std::string& path);

std::string CurrentDirectory();
void ChangeDirectory(const std::string& path);
void CopyFileTo(const std::string& from, const std::string& to);
void MakeDirectory(const std::string& path);
// A second name `link` for the existing file `target`.
void MakeHardLink(const std::string& target, const std::string& link);

// The names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDirectory(const std::string& path);

// What only some platforms can make; each returns false where it cannot.
bool MakeSymbolicLink(const std::string& target, const std::string& link);
bool MakeFifo(const std::string& path);
// A reader still waiting on the named pipe, which no writer opened, gets its
// end of file.
void ReleasePipeReader(const std::string& path);
bool SetPermissions(const std::string& path, unsigned mode);  // POSIX mode bits
// Gives `path` itself, not a link's target, to user and group number `owner`.
bool SetOwner(const std::string& path, unsigned owner);
// Points the registry at an export file of these bytes, where the registry is one.
bool UseRegistryFile(const std::string& bytes, const TempDir& scratch);

// Whether files carry POSIX mode bits; on Windows a mode is no more than a
// read-only flag, and SetPermissions fails there rather than pretend.
bool HasPosixModes();
// Whether file permissions bind this process (not so for root on POSIX).
bool PermissionsApply();

// The device that takes every write and keeps nothing: /dev/null, NUL.
std::string NullDevice();

// A device on which every write fails for want of space; "" where there is none.
std::string AlwaysFullDevice();

// A terminal's device, for as long as the object lives: the far end of a
// pseudo-terminal; "" where there is none.
class Terminal {
public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    const std::string& path() const { return path_; }
    // What was written to it and not read yet.
    std::string Unread() const;

private:
    std::string path_;
    intptr_t near_ = -1;
};

// A block device node at `path` for a disk that is no one's (a loop
// device with nothing attached); false where none can be made.
bool MakeBlockDevice(const std::string& path);

// Makes the file writable by the group `groupId` and owned by another user
// than the one of that id, as a shared folder's files are; false where
// ownership cannot be given away.
bool GiveToGroup(const std::string& path, uint32_t groupId);

// Whether the file system that holds `dir` keeps any time given it, as a
// memory file system does, and clamps none.
bool KeepsAnyFileTime(const std::string& dir);

// The error codes this platform's calls fail with where the tests provoke
// them, as the tool's LastSystemError() gives them.
struct SystemErrorCodes {
    int missingFolder;  // a path through a folder that is not there
    int folderAsFile;   // a folder opened as a file
    int accessDenied;   // a folder that takes no new file
    int diskFull;
    int fileTooLarge;  // past a file size limit
    int notOwner;      // what only the file's owner may do
};
const SystemErrorCodes& ErrorCodes();

// Sets (or, with null, removes) an environment variable for this process
// and its children.
void SetEnvironment(const char* name, const char* value);

// A path CMake gave at build time, as this platform's programs take it.
std::string BuildPath(const char* path);

// `text` as a JSON string, quotes included, for text without control characters.
std::string JsonText(const std::string& text);

// Standard output as a child's pipe delivers it: "\n" becomes "\r\n" on
// Windows, where a console tool writes in text mode.
std::string AsConsoleOutput(const std::string& text);

#endif  // ZRL2VOLT_TESTS_SUPPORT_TEST_SUPPORT_H_
