#include "file_probe.h"

#include <windows.h>

namespace {

uint64_t ToU64(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool Missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME;
}

bool ReadStart(HANDLE file, uint32_t bytes, std::string* start) {
    start->assign(bytes, '\0');
    OVERLAPPED at{};
    DWORD got = 0;
    if (bytes > 0 && ReadFile(file, &(*start)[0], bytes, &got, &at) == 0 &&
        GetLastError() != ERROR_HANDLE_EOF) {
        return false;
    }
    start->resize(got);
    return true;
}

void Examine(HANDLE file, uint32_t startBytes, FileProbe* probe) {
    LARGE_INTEGER size{};
    FILETIME lastWrite{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        probe->status = FileProbe::kNotRegular;
    } else if (GetFileSizeEx(file, &size) == 0 ||
               GetFileTime(file, nullptr, nullptr, &lastWrite) == 0 ||
               !ReadStart(file, startBytes, &probe->start)) {
        probe->status = FileProbe::kUnreadable;
    } else {
        probe->size = static_cast<uint64_t>(size.QuadPart);
        probe->lastWrite = ToU64(lastWrite);
        probe->status = FileProbe::kRead;
    }
}

}  // namespace

FileProbe ProbeFile(const char* path, uint32_t startBytes) {
    FileProbe probe;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        probe.status = Missing(GetLastError()) ? FileProbe::kMissing : FileProbe::kUnreadable;
        return probe;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        probe.status = FileProbe::kNotRegular;
        return probe;
    }
    const HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        probe.status = FileProbe::kUnreadable;
        return probe;
    }
    Examine(file, startBytes, &probe);
    CloseHandle(file);
    return probe;
}
