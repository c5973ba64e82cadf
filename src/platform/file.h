// The output file's operations: open, check, create, write, stamp, close
// and put in place. Where one fails, LastSystemError() says why, read
// straight after it.
#ifndef ZRL2VOLT_PLATFORM_FILE_H_
#define ZRL2VOLT_PLATFORM_FILE_H_

#include <cstdint>
#include <string>

#include "system_time.h"

// A platform file handle; kNoFile (INVALID_HANDLE_VALUE) means no file.
using OutputHandle = intptr_t;
constexpr OutputHandle kNoFile = -1;

// Why an output was not opened, where the system's error would not say it.
enum class OpenRefusal {
    kNone,            // see LastSystemError()
    kAbsent,          // no file has the name yet
    kInUse,           // someone else holds the file
    kStandardOutput,  // the file or pipe is this run's standard output
    kStandardError,   // or its standard error
};

// What a user is told about a refused open, after the file's name.
inline const char* OpenRefusalText(OpenRefusal refusal) {
    switch (refusal) {
        case OpenRefusal::kInUse:
            return "being written by another run";
        case OpenRefusal::kStandardOutput:
            return "the standard output of this run";
        case OpenRefusal::kStandardError:
            return "the standard error of this run";
        case OpenRefusal::kNone:
        case OpenRefusal::kAbsent:
            break;
    }
    return "";
}

// Opens the file that `path` names now, creating none, so that it can be
// checked before anything is put in its place: a regular file or device
// for reading and writing, shared with nobody where the platform can refuse
// sharing; a pipe for writing only, so that the run is never its own
// reader, waiting for a reader as any writer would. A file or pipe that is
// this run's standard output or error is refused before it is opened; a
// device (the null device) never is. kNoFile on failure, with kAbsent when
// there is no file of that name.
OutputHandle OpenOutputFile(const char* path, OpenRefusal* refusal);

// What an opened output is, as far as writing into it goes.
enum class FileKind {
    kRegular,      // a file, which is checked, replaced whole and given times
    kStream,       // a character device or a pipe, which takes a stream
    kTerminal,     // a person's console
    kBlockDevice,  // a disk, whose start a stream would overwrite
};
FileKind KindOf(OutputHandle file);

inline bool IsRegularFile(OutputHandle file) {
    return KindOf(file) == FileKind::kRegular;
}

// Whether the open file is the file at `path`, through whatever links or
// spellings: the same device and file number.
bool IsFileAt(OutputHandle file, const char* path);

// Whether two paths lead to the same file. Only for telling a user which
// file a refused open was: whatever is written is checked on the open file.
bool IsSameFile(const char* path, const char* other);

// Takes the file for this run alone; false when another holds it. Where the
// platform refuses sharing at the open, the open has done it.
bool LockForThisRun(OutputHandle file);

// Reads up to `bytes` from the file's start; -1 on failure.
int64_t ReadFileStart(OutputHandle file, void* data, uint32_t bytes);

// Writes all `bytes`; returns how many were written before a failure.
// LastSystemError() is 0 when the file took no more without an error, as a
// device may.
uint32_t WriteToFile(OutputHandle file, const void* data, uint32_t bytes);

// Writes all `bytes` over what a regular file holds at `offset`, as a
// format whose header says what followed it does at its end; false unless
// all were written.
bool WriteToFileAt(OutputHandle file, uint64_t offset, const void* data, uint32_t bytes);

// Cuts a regular file to its first `size` bytes; the file's position is
// left where it was.
bool CutFileTo(OutputHandle file, uint64_t size);

// Creates the file at `path` for reading and writing, exclusively: never
// one that is there, nor through a link; with the mode a new file gets.
// `*taken` says whether it failed for a file of that name.
OutputHandle CreateNewFile(const std::string& path, bool* taken);

// Gives the new `file` the mode of the `earlier` one it replaces, and, run
// by the superuser, its owner and group too.
bool TakeModeOf(OutputHandle file, OutputHandle earlier);

// Gives the closed file at `from` the name `to` in the same folder,
// replacing what `to` names, which `*held` may hold open (kNoFile if not);
// `*held` is closed and left at kNoFile.
bool MoveOver(const std::string& from, const std::string& to, OutputHandle* held);

// Removes the name `path`, not a link's target.
bool RemoveFile(const std::string& path);

// Sets the file's times to the values they have, which takes the same right
// as setting them to others: the file's owner's, or privilege.
bool KeepFileTimes(OutputHandle file);

// Creation (where the platform keeps one), last-access and last-write time.
bool SetFileTimes(OutputHandle file, const FILETIME& time);

// The last-write time the file system keeps, as a FILETIME value; all ones
// for a time before 1601.
bool ReadLastWriteTime(OutputHandle file, uint64_t* time);

// False when the system reports that the close failed.
bool CloseFile(OutputHandle file);

#endif  // ZRL2VOLT_PLATFORM_FILE_H_
