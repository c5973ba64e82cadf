#include "file.h"

namespace {

// The handle travels as an integer, so that -1 means no file on every platform.
HANDLE ToHandle(OutputHandle file) {
    return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

// Opens an existing file or directory without asking for any access, and
// sharing everything, so that no other user of the file is disturbed.
HANDLE OpenForIdentity(const char* path) {
    return CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

bool GetFileIdentity(const char* path, FileIdentity* identity) {
    const HANDLE file = OpenForIdentity(path);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    identity->volume = info.dwVolumeSerialNumber;
    identity->indexHigh = info.nFileIndexHigh;
    identity->indexLow = info.nFileIndexLow;
    return known;
}

}  // namespace

OutputHandle CreateWriteOnlyFile(const char* path) {
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_ARCHIVE, nullptr);
    return reinterpret_cast<OutputHandle>(file);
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

void CloseFile(OutputHandle file) {
    CloseHandle(ToHandle(file));
}

bool IsSameFile(const char* path, const char* other) {
    FileIdentity first;
    FileIdentity second;
    if (!GetFileIdentity(path, &first) || !GetFileIdentity(other, &second)) {
        return false;
    }
    return first.volume == second.volume && first.indexHigh == second.indexHigh &&
           first.indexLow == second.indexLow;
}
