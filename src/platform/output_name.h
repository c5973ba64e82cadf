// Where an output's name leads: the folder and name that a new file is put
// in under, with every link on the way followed and judged.
#ifndef ZRL2VOLT_PLATFORM_OUTPUT_NAME_H_
#define ZRL2VOLT_PLATFORM_OUTPUT_NAME_H_

#include <string>

constexpr char kForeignLink[] = "a link another user owns in a shared folder";

struct OutputName {
    std::string path;          // the name with its links followed; as given where it has none
    bool foreignLink = false;  // it passes through kForeignLink
};

// Follows the links that `name` passes through, so that the file replaced
// is the one the user sees there and a link is never replaced by a file. A
// link in a sticky folder that others may write, owned neither by this
// user nor by the folder's owner, is not followed: another user may have
// put it there for this run to write through. A name that leads to no
// regular file, a device or pipe, is left as given: it is written as a
// stream, through the system's own links.
OutputName ResolveOutputName(const std::string& name);

// The folder part of `path`, with its last separator; "" for a bare name.
std::string FolderOf(const std::string& path);

#endif  // ZRL2VOLT_PLATFORM_OUTPUT_NAME_H_
