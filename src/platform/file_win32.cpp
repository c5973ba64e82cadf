#include "file.h"

#include <winioctl.h>

#include <utility>

#include "file_time.h"

namespace {

// The handle travels as an integer, so that -1 means no file on every platform.
HANDLE ToHandle(OutputHandle file) {
    return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

bool IdentityOf(HANDLE file, FileIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) == 0) {
        return false;
    }
    identity->volume = info.dwVolumeSerialNumber;
    identity->indexHigh = info.nFileIndexHigh;
    identity->indexLow = info.nFileIndexLow;
    return true;
}

// Opens an existing file or directory without asking for any access, and
// sharing everything, so that no other user of the file is disturbed.
bool IdentityAt(const char* path, FileIdentity* identity) {
    const HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = IdentityOf(file, identity);
    CloseHandle(file);
    return known;
}

bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
    return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

// A file that is the run's standard output or error, known by the file the
// path names; a device, the null device or a console, has no file number
// and is none of them.
OpenRefusal StandardStreamAt(const char* path) {
    FileIdentity named;
    if (!IdentityAt(path, &named)) {
        return OpenRefusal::kNone;
    }
    const std::pair<DWORD, OpenRefusal> streams[] = {
        {STD_OUTPUT_HANDLE, OpenRefusal::kStandardOutput},
        {STD_ERROR_HANDLE, OpenRefusal::kStandardError},
    };
    for (const auto& [id, refusal] : streams) {
        FileIdentity stream;
        if (IdentityOf(GetStdHandle(id), &stream) && SameIdentity(stream, named)) {
            return refusal;
        }
    }
    return OpenRefusal::kNone;
}

// A disk or volume answers a disk's question; a file on one does not.
bool IsBlockDevice(HANDLE file) {
    GET_LENGTH_INFORMATION length{};
    DWORD bytes = 0;
    return DeviceIoControl(file, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length,
                           &bytes, nullptr) != 0;
}

}  // namespace

OutputHandle OpenOutputFile(const char* path, OpenRefusal* refusal) {
    // Before the open, which would take the run's own standard output for a
    // file that another holds.
    *refusal = StandardStreamAt(path);
    if (*refusal != OpenRefusal::kNone) {
        return kNoFile;
    }
    // Unshared: a second run, the recording the driver reads and the loaded
    // driver itself are all refused here.
    const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_ARCHIVE, nullptr);
    const DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE &&
        (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_USER_MAPPED_FILE)) {
        *refusal = OpenRefusal::kInUse;
    }
    if (file == INVALID_HANDLE_VALUE && error == ERROR_FILE_NOT_FOUND) {
        *refusal = OpenRefusal::kAbsent;
    }
    SetLastError(error);
    return reinterpret_cast<OutputHandle>(file);
}

FileKind KindOf(OutputHandle file) {
    DWORD mode = 0;
    switch (GetFileType(ToHandle(file))) {
        case FILE_TYPE_DISK:
            return IsBlockDevice(ToHandle(file)) ? FileKind::kBlockDevice : FileKind::kRegular;
        case FILE_TYPE_CHAR:
            return GetConsoleMode(ToHandle(file), &mode) != 0 ? FileKind::kTerminal
                                                              : FileKind::kStream;
        default:
            return FileKind::kStream;
    }
}

bool IsFileAt(OutputHandle file, const char* path) {
    FileIdentity opened;
    FileIdentity named;
    if (path == nullptr || !IdentityOf(ToHandle(file), &opened) || !IdentityAt(path, &named)) {
        return false;
    }
    return SameIdentity(opened, named);
}

bool IsSameFile(const char* path, const char* other) {
    FileIdentity first;
    FileIdentity second;
    return path != nullptr && other != nullptr && IdentityAt(path, &first) &&
           IdentityAt(other, &second) && SameIdentity(first, second);
}

bool LockForThisRun(OutputHandle) {
    return true;  // opened unshared
}

int64_t ReadFileStart(OutputHandle file, void* data, uint32_t bytes) {
    OVERLAPPED start{};
    DWORD got = 0;
    if (ReadFile(ToHandle(file), data, bytes, &got, &start) == 0) {
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    }
    return got;
}

uint32_t WriteToFile(OutputHandle file, const void* data, uint32_t bytes) {
    // One call: the count it reports is what reached the file, failure or not.
    DWORD written = 0;
    if (WriteFile(ToHandle(file), data, bytes, &written, nullptr) != 0 && written < bytes) {
        SetLastError(0);  // taken short without an error
    }
    return written;
}

bool KeepFileTimes(OutputHandle file) {
    FILETIME creation{};
    FILETIME access{};
    FILETIME write{};
    return GetFileTime(ToHandle(file), &creation, &access, &write) != 0 &&
           SetFileTime(ToHandle(file), &creation, &access, &write) != 0;
}

bool SetFileTimes(OutputHandle file, const FILETIME& time) {
    return SetFileTime(ToHandle(file), &time, &time, &time) != 0;
}

bool ReadLastWriteTime(OutputHandle file, uint64_t* time) {
    FILETIME write{};
    if (GetFileTime(ToHandle(file), nullptr, nullptr, &write) == 0) {
        return false;
    }
    *time = FileTimeToU64(write);
    return true;
}

bool CloseFile(OutputHandle file) {
    return CloseHandle(ToHandle(file)) != 0;
}

OutputHandle CreateNewFile(const std::string& path, bool* taken) {
    // Unshared, as the file it replaces was opened; CREATE_NEW fails on any
    // name that is there, a link among them.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    const DWORD error = GetLastError();
    *taken = file == INVALID_HANDLE_VALUE &&
             (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
    SetLastError(error);
    return reinterpret_cast<OutputHandle>(file);
}

bool TakeModeOf(OutputHandle, OutputHandle) {
    return true;  // a new file takes its folder's access rules, as the earlier one did
}

bool MoveOver(const std::string& from, const std::string& to, OutputHandle* held) {
    // A file held open cannot be replaced here: it is let go just before.
    if (*held != kNoFile) {
        CloseHandle(ToHandle(*held));
        *held = kNoFile;
    }
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const std::string& path) {
    return DeleteFileA(path.c_str()) != 0;
}

bool WriteToFileAt(OutputHandle file, uint64_t offset, const void* data, uint32_t bytes) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    return WriteFile(ToHandle(file), data, bytes, &written, &at) != 0 && written == bytes;
}

bool CutFileTo(OutputHandle file, uint64_t size) {
    LARGE_INTEGER here{};
    LARGE_INTEGER cut{};
    cut.QuadPart = static_cast<LONGLONG>(size);
    const LARGE_INTEGER none{};
    return SetFilePointerEx(ToHandle(file), none, &here, FILE_CURRENT) != 0 &&
           SetFilePointerEx(ToHandle(file), cut, nullptr, FILE_BEGIN) != 0 &&
           SetEndOfFile(ToHandle(file)) != 0 &&
           SetFilePointerEx(ToHandle(file), here, nullptr, FILE_BEGIN) != 0;
}
