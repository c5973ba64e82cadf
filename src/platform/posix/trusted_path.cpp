#include "trusted_path.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "system_error.h"

namespace {

constexpr char kThroughAcl[] = " through its ACL (setfacl -b ";

bool IsTrusted(uid_t uid, const TrustedOwners& owners) {
    return uid == 0 || uid == owners.effective || uid == owners.executable;
}

std::string UserName(uid_t uid) {
    const passwd* user = getpwuid(uid);
    return user != nullptr ? user->pw_name : "user " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const group* entry = getgrgid(gid);
    return entry != nullptr ? entry->gr_name : "gid " + std::to_string(gid);
}

// Every user who acts as the group, a member or one whose primary group it
// is, is trusted: its write lets in no one else.
bool IsTrustedGroup(gid_t gid, const TrustedOwners& owners) {
    const group* entry = getgrgid(gid);
    for (char** member = entry != nullptr ? entry->gr_mem : nullptr; member && *member; ++member) {
        const passwd* user = getpwnam(*member);
        if (user == nullptr || !IsTrusted(user->pw_uid, owners)) {
            return false;
        }
    }
    bool trusted = true;
    setpwent();
    for (const passwd* user = getpwent(); trusted && user != nullptr; user = getpwent()) {
        trusted = user->pw_gid != gid || IsTrusted(user->pw_uid, owners);
    }
    endpwent();
    return trusted;
}

// Who besides the owner and the owning group may write through the ACL, with
// the start of the fix; "" for no one else. Linux keeps the ACL as a 4-byte
// version, then 8-byte entries: a tag (2 a named user, 8 a named group), the
// permissions (2 to write) and the id. A file system without ACLs has none.
std::string AclWriter(int fd, const std::string& path, const TrustedOwners& owners) {
    unsigned char acl[65536];
    const char* const name = "system.posix_acl_access";
    const ssize_t size = fd >= 0 ? fgetxattr(fd, name, acl, sizeof acl)
                                 : getxattr(path.c_str(), name, acl, sizeof acl);
    if (size < 0 && errno != ENODATA && errno != ENOTSUP) {
        return std::string("an ACL that cannot be read") + kThroughAcl;
    }
    for (ssize_t at = 4; at + 8 <= size; at += 8) {
        struct {
            uint16_t tag, permissions;
            uint32_t id;
        } entry{};
        memcpy(&entry, acl + at, sizeof entry);
        const bool writes = (entry.permissions & 2) != 0;
        if (writes && entry.tag == 2 && !IsTrusted(entry.id, owners)) {
            return "user " + UserName(entry.id) + kThroughAcl;
        }
        if (writes && entry.tag == 8 && !IsTrustedGroup(entry.id, owners)) {
            return "group " + GroupName(entry.id) + kThroughAcl;
        }
    }
    return "";
}

// Why `path`, of `status` and opened as `fd` (-1 for none), is not trusted,
// or "" when it is; each reason names its fix. No one may rename or remove
// another's entries of a sticky folder.
std::string Distrust(const std::string& path, const struct stat& status, int fd,
                     const TrustedOwners& owners) {
    const mode_t mode = status.st_mode;
    if (!IsTrusted(status.st_uid, owners)) {
        return path + " is owned by " + UserName(status.st_uid);
    }
    const std::string writer = S_ISDIR(mode) && (mode & S_ISVTX) != 0 ? ""
                               : (mode & S_IWOTH) != 0                ? "others (chmod o-w "
                               : (mode & S_IWGRP) != 0 && !IsTrustedGroup(status.st_gid, owners)
                                   ? "group " + GroupName(status.st_gid) + " (chmod g-w "
                                   : AclWriter(fd, path, owners);
    return writer.empty() ? "" : path + " is writable by " + writer + path + ")";
}

// Why the file that `walk` opened, of `status`, or a folder above it up to
// "/" as the resolved path stands, is not trusted; "" when none is.
std::string DistrustUpward(const PathWalk& walk, struct stat status, const TrustedOwners& owners) {
    std::string reason = Distrust(walk.resolved, status, walk.fd, owners);
    for (std::string folder = walk.resolved; reason.empty() && folder != "/";) {
        folder.erase(std::max<size_t>(folder.rfind('/'), 1));
        reason = stat(folder.c_str(), &status) == 0 ? Distrust(folder, status, -1, owners)
                                                    : SystemErrorText(errno);
    }
    return reason.empty() ? "" : "not trusted: " + reason;
}

}  // namespace

TrustedOwners ProcessOwners() {
    struct stat executable {};
    const bool known = stat("/proc/self/exe", &executable) == 0;
    return {geteuid(), known ? executable.st_uid : 0};
}

PathWalk OpenResolved(const std::string& path, int flags) {
    PathWalk walk;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) {
        walk.resolved = resolved;
        walk.fd = open(resolved, O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
    }
    if (walk.fd < 0) {
        walk.failure =
            errno == ENOENT ? "no such file" : "cannot be read: " + SystemErrorText(errno);
    }
    return walk;
}

PathWalk OpenTrustedPath(const std::string& path, const TrustedOwners& owners) {
    PathWalk walk = OpenResolved(path, O_NOFOLLOW);
    struct stat status {};
    if (walk.fd >= 0) {
        walk.failure = fstat(walk.fd, &status) != 0 ? "cannot be read: " + SystemErrorText(errno)
                       : !S_ISREG(status.st_mode)   ? "cannot be read: not a regular file"
                                                    : DistrustUpward(walk, status, owners);
    }
    if (walk.fd >= 0 && !walk.failure.empty()) {
        close(walk.fd);
        walk.fd = -1;
    }
    return walk;
}
