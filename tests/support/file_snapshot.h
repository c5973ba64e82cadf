// What a folder holds, to check that a run left it as it was: each file's
// bytes and the times a run must not move.
#ifndef ZRL2VOLT_TESTS_SUPPORT_FILE_SNAPSHOT_H_
#define ZRL2VOLT_TESTS_SUPPORT_FILE_SNAPSHOT_H_

#include <map>
#include <ostream>
#include <string>

#include "test_support.h"

struct FileState {
    std::string bytes;
    FileTimes times;
    bool folder = false;  // a folder's own times move with its names, and are not compared
};
// The same bytes, last-write and creation time. Reading a file may move its
// last-access time, which a test that cares compares itself.
bool operator==(const FileState& a, const FileState& b);
std::ostream& operator<<(std::ostream& out, const FileState& state);

// Every name in the folder with its state; its times are read before its bytes.
using FolderState = std::map<std::string, FileState>;
FolderState SnapshotFolder(const std::string& dir);

#endif  // ZRL2VOLT_TESTS_SUPPORT_FILE_SNAPSHOT_H_
