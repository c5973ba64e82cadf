#include "file.h"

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

}  // namespace

OutputHandle OpenOutputFile(const char* path, bool* inUse) {
    // Unshared: a second run, the recording the driver reads and the loaded
    // driver itself are all refused here.
    const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_ARCHIVE, nullptr);
    const DWORD error = GetLastError();
    *inUse = file == INVALID_HANDLE_VALUE &&
             (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
              error == ERROR_USER_MAPPED_FILE);
    return reinterpret_cast<OutputHandle>(file);
}

bool IsRegularFile(OutputHandle file) {
    return GetFileType(ToHandle(file)) == FILE_TYPE_DISK;
}

bool IsFileAt(OutputHandle file, const char* path) {
    FileIdentity opened;
    FileIdentity named;
    if (path == nullptr || !IdentityOf(ToHandle(file), &opened) || !IdentityAt(path, &named)) {
        return false;
    }
    return opened.volume == named.volume && opened.indexHigh == named.indexHigh &&
           opened.indexLow == named.indexLow;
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

bool TruncateFile(OutputHandle file) {
    LARGE_INTEGER start{};
    return SetFilePointerEx(ToHandle(file), start, nullptr, FILE_BEGIN) != 0 &&
           SetEndOfFile(ToHandle(file)) != 0;
}

uint32_t WriteToFile(OutputHandle file, const void* data, uint32_t bytes) {
    // One call: the count it reports is what reached the file, failure or not.
    DWORD written = 0;
    WriteFile(ToHandle(file), data, bytes, &written, nullptr);
    return written;
}

void SetFileTimes(OutputHandle file, const FILETIME& time) {
    SetFileTime(ToHandle(file), &time, &time, &time);
}

bool CloseFile(OutputHandle file) {
    return CloseHandle(ToHandle(file)) != 0;
}
