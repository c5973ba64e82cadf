// Whether a file can have been put or changed by a user the process does
// not trust: code it loads and the file that names that code come only from
// places no other user can write.
#ifndef ZRL2VOLT_PLATFORM_TRUSTED_PATH_H_
#define ZRL2VOLT_PLATFORM_TRUSTED_PATH_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// The users besides root whose files are trusted.
struct TrustedOwners {
    uid_t effective = 0;
    uid_t executable = 0;  // the running program's owner: an install trusts its packager
};

TrustedOwners ProcessOwners();

// The target of the link `path`, "" when it cannot be read.
std::string ReadLink(const std::string& path);

struct PathWalk {
    enum Result { kTrusted, kMissing, kUntrusted, kFailed } result = kFailed;
    std::string resolved;   // the path with every link followed
    struct stat status {};  // the file's, as the walk saw it
    std::string reason;     // why not trusted, or why the walk failed
};

// Walks `path` from "/": the file and every folder on the way must belong
// to root or to one of `owners`, and be writable by no one else: by others
// only a folder with the sticky bit, by its group only when that is gid 0
// or the owner's own (named as the owner is), or a sticky folder. A link
// on the way needs a trusted owner, and its target is walked in turn.
PathWalk WalkTrustedPath(const std::string& path, const TrustedOwners& owners);

#endif  // ZRL2VOLT_PLATFORM_TRUSTED_PATH_H_
