// Why a file that the info and verify modes look at could not be used, as
// both say it.
#ifndef ZRL2VOLT_CLI_FILE_REASONS_H_
#define ZRL2VOLT_CLI_FILE_REASONS_H_

#include "read_only_file.h"

constexpr char kInexactName[] = "a name this system's code page cannot hold";
constexpr char kFileUnreadable[] = "the file cannot be read";

// Why a file could not be opened; "" for one that was.
inline const char* FileStatusText(ReadOnlyFile::Status status) {
    switch (status) {
        case ReadOnlyFile::kMissing:
            return "no such file";
        case ReadOnlyFile::kUnreadable:
            return kFileUnreadable;
        case ReadOnlyFile::kNotRegular:
            return "not a regular file";
        case ReadOnlyFile::kOpen:
            break;
    }
    return "";
}

#endif  // ZRL2VOLT_CLI_FILE_REASONS_H_
