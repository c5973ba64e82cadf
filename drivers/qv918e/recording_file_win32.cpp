#include <windows.h>

#include <algorithm>

#include "recording_file.h"

namespace {

HANDLE ToHandle(RecordingFile file) {
    return reinterpret_cast<HANDLE>(file);
}

constexpr size_t kMaxReadBytes = 1 << 30;  // ReadFile takes a 32-bit count

}  // namespace

RecordingFile OpenRecordingFile(const char* path) {
    // Others may go on writing or replacing the file: a change shows as a
    // failed read, never as a refusal to open.
    const HANDLE handle =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return kNoRecordingFile;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return kNoRecordingFile;
    }
    return reinterpret_cast<RecordingFile>(handle);
}

bool GetRecordingFileSize(RecordingFile file, uint64_t* size) {
    LARGE_INTEGER value;
    if (!GetFileSizeEx(ToHandle(file), &value) || value.QuadPart < 0) {
        return false;
    }
    *size = static_cast<uint64_t>(value.QuadPart);
    return true;
}

bool ReadRecordingFile(RecordingFile file, uint64_t offset, void* data, size_t bytes, size_t* got) {
    auto* next = static_cast<char*>(data);
    *got = 0;
    while (*got < bytes) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset + *got);
        at.OffsetHigh = static_cast<DWORD>((offset + *got) >> 32);
        DWORD read = 0;
        const auto wanted = static_cast<DWORD>(std::min(bytes - *got, kMaxReadBytes));
        if (!ReadFile(ToHandle(file), next + *got, wanted, &read, &at)) {
            return GetLastError() == ERROR_HANDLE_EOF;  // past the end, as read at the end
        }
        if (read == 0) {
            break;  // the end of the file
        }
        *got += read;
    }
    return true;
}

// Windows has no read that refuses to wait for the disk; its own read-ahead
// is left to follow the reads.
bool ReadCachedRecordingFile(RecordingFile file, uint64_t offset, void* data, size_t bytes,
                             size_t* got, bool* cached) {
    *cached = true;
    return ReadRecordingFile(file, offset, data, bytes, got);
}

void HintRecordingRead(RecordingFile /*file*/, uint64_t /*offset*/, size_t /*bytes*/) {}

void ForgetRecordingRead(RecordingFile /*file*/, uint64_t /*offset*/, size_t /*bytes*/) {}

void CloseRecordingFile(RecordingFile file) {
    CloseHandle(ToHandle(file));
}
