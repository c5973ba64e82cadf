/*
 * Sorts out missing paths and directories by their attributes, then opens what is left and lets
 * Examine judge it by its handle. ProbeFile owns the handle and closes it whatever Examine finds.
 */
#include "file_probe.h"

#include <windows.h>

#include "file.h"
#include "file_time.h"

namespace {

bool Missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME;
}

// Fills in size and time only after every query and the read have succeeded, so an unreadable file
// keeps the defaults for both.
void Examine(HANDLE file, uint32_t startBytes, FileProbe* probe) {
    LARGE_INTEGER size{};
    FILETIME lastWrite{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        probe->status = FileProbe::kNotRegular;
    } else if (GetFileSizeEx(file, &size) == 0 ||
               GetFileTime(file, nullptr, nullptr, &lastWrite) == 0 ||
               !ReadFileStart(reinterpret_cast<OutputHandle>(file), startBytes, &probe->start)) {
        probe->status = FileProbe::kUnreadable;
    } else {
        probe->size = static_cast<uint64_t>(size.QuadPart);
        probe->lastWrite = FileTimeToU64(lastWrite);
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
    // Settled before the open, since CreateFileA without FILE_FLAG_BACKUP_SEMANTICS fails on a
    // directory, which would then be reported as unreadable.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        probe.status = FileProbe::kNotRegular;
        return probe;
    }
    // Sharing everything lets the probe open a file that another process is still writing,
    // provided that process shares reading.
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
