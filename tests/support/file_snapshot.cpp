#include "file_snapshot.h"

#include <filesystem>

bool operator==(const FileState& a, const FileState& b) {
    if (a.folder || b.folder) {
        return a.folder == b.folder;
    }
    return a.bytes == b.bytes && a.times.lastWrite == b.times.lastWrite &&
           a.times.creation == b.times.creation;
}

// Short, so that a difference shows where it lies without a file's bytes.
std::ostream& operator<<(std::ostream& out, const FileState& state) {
    if (state.folder) {
        return out << "(folder)";
    }
    return out << state.bytes.size() << " bytes, written " << state.times.lastWrite << ", created "
               << state.times.creation << ": \"" << state.bytes.substr(0, 40) << "\"";
}

FolderState SnapshotFolder(const std::string& dir) {
    FolderState files;
    for (const std::string& name : ListDirectory(dir)) {
        const std::string path =
            dir + static_cast<char>(std::filesystem::path::preferred_separator) + name;
        FileState& state = files[name];
        std::error_code error;
        state.folder = std::filesystem::is_directory(path, error);
        state.times = GetFileTimes(path);
        if (!state.folder) {
            state.bytes =
                ReadsCanKeepAccessTime() ? ReadFileBytesUnseen(path) : ReadFileBytes(path);
        }
    }
    return files;
}
