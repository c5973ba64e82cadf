// One key of HKEY_LOCAL_MACHINE looked up in a registry export file (the
// text regedit and `reg export` write), fed to the search piece by piece as
// the file is read. Only that key's values are kept, so that the memory a
// lookup takes is bounded whatever the size of the file. Pure: bytes in, a
// key out, so that any input can be fed to it.
#ifndef ZRL2VOLT_PLATFORM_REG_FILE_H_
#define ZRL2VOLT_PLATFORM_REG_FILE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "reg_file_text.h"

// The longest line read, without its end; a hex list continued over several
// lines counts as one. A longer one fails the lookup.
constexpr size_t kMaxRegistryLineBytes = size_t{1} << 20;
// The most the key's values may hold, in bytes of names and data and a
// share for each value's bookkeeping; more fails the lookup.
constexpr size_t kMaxRegistryKeyBytes = size_t{4} << 20;

// A value as the ANSI query returns it: REG_SZ text with its terminating
// zero, UTF-16 strings of a version 5.00 file as UTF-8.
struct RegistryValue {
    uint32_t type = 0;
    std::string data;
};

// Values by name in ASCII lower case; "" is the default value.
using RegistryValues = std::map<std::string, RegistryValue>;

// A hex list whose line ended in "\": the lines after it continue it.
struct PendingHexValue {
    bool active = false;
    bool kept = false;  // in the key looked for; else only its lines are skipped
    std::string name;
    uint32_t type = 0;
    std::string list;  // the list so far, without the "\"
};

struct RegistrySearch {
    std::string path;       // the key looked for, below the hive, in lower case
    bool failed = false;    // nothing more to read: the lookup has failed
    bool exists = false;    // so far in the file
    RegistryValues values;  // the key's, so far
    size_t valueBytes = 0;  // what `values` counts against kMaxRegistryKeyBytes

    RegistryText text;
    bool headerRead = false;
    bool unicode = false;  // a version 5.00 file, with UTF-16LE strings
    bool inKey = false;    // the current section is the key looked for
    PendingHexValue pending;
};

// Starts the search for `path`, the key's name below HKEY_LOCAL_MACHINE as
// RegOpenKeyExA takes it ("" for the hive itself).
void StartRegistrySearch(RegistrySearch& search, std::string_view path);

// Reads the next bytes of the file; false once the lookup has failed (the
// file is no registry export, or a line or the key is too long), when the
// rest of the file need not be read.
bool FeedRegistrySearch(RegistrySearch& search, std::string_view bytes);

// Ends the file; true, with the key's values, when the key exists. A key
// implied by a descendant has no values.
bool FinishRegistrySearch(RegistrySearch& search, RegistryValues* values);

// The whole search over bytes in memory.
bool FindRegistryKey(std::string_view bytes, std::string_view path, RegistryValues* values);

// The value `name` of a key, matched as the registry matches names; null
// when there is none.
const RegistryValue* FindRegistryValue(const RegistryValues& values, std::string_view name);

#endif  // ZRL2VOLT_PLATFORM_REG_FILE_H_
