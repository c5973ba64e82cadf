// An output that its name holds whole or not at all: a regular file is
// written as a new file beside it and put in its place only once it is
// complete, its times set and kept and the file closed; until then the name
// keeps what it held. A device or pipe is written as the stream it is.
#ifndef ZRL2VOLT_OUTPUT_WHOLE_FILE_H_
#define ZRL2VOLT_OUTPUT_WHOLE_FILE_H_

#include <cstdint>
#include <string>

#include "file.h"
#include "output_status.h"
#include "replace_rule.h"

struct WholeFile {
    std::string path;                 // where it goes: the name, trusted links followed
    std::string newPath;              // the new file, until it is put in place; "" for none
    OutputHandle existing = kNoFile;  // what the name held, locked against a second run
    OutputHandle file = kNoFile;      // what is written: the new file, or the stream
};

// What the new file is called, in the folder of `path`: it says what it
// is, for the rare file that a machine's crash leaves behind.
constexpr char kNewFileMark[] = ".zrl2volt-";

// Follows `name` to where it leads and checks what is there by `rule`,
// creating nothing yet; a stream is open for writing after it.
OutputStatus OpenWholeFile(const std::string& name, const ReplaceRule& rule, WholeFile* output);

// Creates the new file of an output that OpenWholeFile checked, with the
// earlier file's mode where it replaces one.
OutputStatus StartWholeFile(WholeFile* output);

// Writes all `bytes`.
OutputStatus WriteWholeFile(WholeFile& output, const void* data, uint32_t bytes);

// Why a file's times are not what they were set to.
constexpr char kTimeNotKept[] = "the file system kept another time";

// Sets the new file's times to `time`, after all its data, and reads back
// what the file system kept; Failed with kTimeNotKept when that is 2 s or
// more off.
OutputStatus StampWholeFile(WholeFile& output, const FILETIME& time);

// Closes the new file and gives it the name, replacing what the name held;
// a stream is closed. On failure the new file stays for DiscardWholeFile.
OutputStatus PlaceWholeFile(WholeFile* output);

// Closes the new file and gives it the name `path` + `suffix` instead, by
// `rule` as to what that name holds.
OutputStatus PlaceWholeFileAs(WholeFile* output, const std::string& suffix,
                              const ReplaceRule& rule);

// Closes everything and removes the new file, leaving the name as it was.
void DiscardWholeFile(WholeFile* output);

#endif  // ZRL2VOLT_OUTPUT_WHOLE_FILE_H_
