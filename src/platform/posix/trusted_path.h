// Whether a file can have been put or changed by a user the process does
// not trust: code it loads and the file that names that code come only from
// places no other user can write.
#ifndef ZRL2VOLT_PLATFORM_POSIX_TRUSTED_PATH_H_
#define ZRL2VOLT_PLATFORM_POSIX_TRUSTED_PATH_H_

#include <sys/types.h>

#include <string>

// The users besides root whose files are trusted.
struct TrustedOwners {
    uid_t effective = 0;
    uid_t executable = 0;  // the running program's owner: an install trusts its packager
};

TrustedOwners ProcessOwners();

struct PathWalk {
    int fd = -1;           // the file opened for reading, the caller's to close
    std::string resolved;  // the absolute path, every link followed
    // Why there is no file to read, as the user is told it: "no such file",
    // "not trusted: REASON" or "cannot be read: REASON"; "" with `fd`.
    std::string failure;
};

// Opens `path` by its resolved path (realpath), as it is, with `flags`
// added to reading; a FIFO without waiting for a writer.
PathWalk OpenResolved(const std::string& path, int flags);

// Opens `path` as OpenSSH's safe_path checks one: resolved, then a regular
// file not reached through a link, whose opened self (its own fstat and ACL)
// and every folder above it up to "/" belong to root or one of `owners`, and
// no one else may write them: not others, not a user or group through an
// ACL entry, and the group only when every user in it (a member, or one
// whose primary group it is) is trusted. A sticky folder is the exception:
// there no one may rename or remove another's entries.
PathWalk OpenTrustedPath(const std::string& path, const TrustedOwners& owners);

#endif  // ZRL2VOLT_PLATFORM_POSIX_TRUSTED_PATH_H_
