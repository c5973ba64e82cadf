#include "read_only_file.h"

#include <windows.h>

#include "file_time.h"

namespace {

HANDLE HandleOf(const ReadOnlyFile& file) {
    return reinterpret_cast<HANDLE>(file.handle);
}

bool Missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME;
}

void Fail(ReadOnlyFile* file, ReadOnlyFile::Status status) {
    file->error = static_cast<int>(GetLastError());
    file->status = status;
}

void Examine(HANDLE handle, ReadOnlyFile* file) {
    LARGE_INTEGER size{};
    FILETIME lastWrite{};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        file->status = ReadOnlyFile::kNotRegular;
    } else if (GetFileSizeEx(handle, &size) == 0 ||
               GetFileTime(handle, nullptr, nullptr, &lastWrite) == 0) {
        Fail(file, ReadOnlyFile::kUnreadable);
    } else {
        file->status = ReadOnlyFile::kOpen;
        file->handle = reinterpret_cast<intptr_t>(handle);
        file->size = static_cast<uint64_t>(size.QuadPart);
        const uint64_t time = FileTimeToU64(lastWrite);
        file->lastWrite = IsFileTime(time) ? time : kNoFileTime;
    }
}

}  // namespace

ReadOnlyFile OpenReadOnly(const char* path) {
    ReadOnlyFile file;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        Fail(&file, Missing(GetLastError()) ? ReadOnlyFile::kMissing : ReadOnlyFile::kUnreadable);
        return file;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        file.status = ReadOnlyFile::kNotRegular;
        file.error = ERROR_ACCESS_DENIED;  // what opening a folder as a file fails with
        return file;
    }
    // Shared with everyone: looking at a file must not stand in anyone's way.
    const HANDLE handle =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Fail(&file, ReadOnlyFile::kUnreadable);
        return file;
    }
    Examine(handle, &file);
    if (file.status != ReadOnlyFile::kOpen) {
        CloseHandle(handle);
    }
    return file;
}

int64_t ReadNext(ReadOnlyFile* file, void* data, uint32_t bytes) {
    auto* next = static_cast<char*>(data);
    uint32_t got = 0;
    while (got < bytes) {
        DWORD n = 0;
        if (ReadFile(HandleOf(*file), next + got, bytes - got, &n, nullptr) == 0) {
            file->error = static_cast<int>(GetLastError());
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    return got;
}

void CloseReadOnly(ReadOnlyFile* file) {
    if (file->handle != -1) {
        CloseHandle(HandleOf(*file));
        file->handle = -1;
    }
}
