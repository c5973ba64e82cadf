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

// The POSIX ACL in the form Linux keeps it: a 4-byte version, then 8-byte
// entries of a tag, the permissions and the id of a named user or group.
constexpr char kAclName[] = "system.posix_acl_access";
constexpr uint16_t kAclUser = 0x02;
constexpr uint16_t kAclGroup = 0x08;
constexpr uint16_t kAclWrite = 0x02;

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

// Who besides the owner and the owning group may write through the ACL, or
// "" for no one else; a file system without ACLs has none.
std::string AclWriter(int fd, const std::string& path, const TrustedOwners& owners) {
    unsigned char acl[65536];
    const ssize_t size = fd >= 0 ? fgetxattr(fd, kAclName, acl, sizeof acl)
                                 : getxattr(path.c_str(), kAclName, acl, sizeof acl);
    if (size < 0) {
        return errno == ENODATA || errno == ENOTSUP ? "" : "an ACL that cannot be read";
    }
    for (ssize_t at = 4; at + 8 <= size; at += 8) {
        struct {
            uint16_t tag;
            uint16_t permissions;
            uint32_t id;
        } entry{};
        memcpy(&entry, acl + at, sizeof entry);
        const bool writes = (entry.permissions & kAclWrite) != 0;
        if (writes && entry.tag == kAclUser && !IsTrusted(entry.id, owners)) {
            return "user " + UserName(entry.id);
        }
        if (writes && entry.tag == kAclGroup && !IsTrustedGroup(entry.id, owners)) {
            return "group " + GroupName(entry.id);
        }
    }
    return "";
}

// Why `path`, of `status` and opened as `fd` (-1 for none), is not trusted,
// or "" when it is; each reason names its fix.
std::string Distrust(const std::string& path, const struct stat& status, int fd,
                     const TrustedOwners& owners) {
    const std::string writable = path + " is writable by ";
    if (!IsTrusted(status.st_uid, owners)) {
        return path + " is owned by " + UserName(status.st_uid);
    }
    if (S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0) {
        return "";
    }
    if ((status.st_mode & S_IWOTH) != 0) {
        return writable + "others (chmod o-w " + path + ")";
    }
    if ((status.st_mode & S_IWGRP) != 0 && !IsTrustedGroup(status.st_gid, owners)) {
        return writable + "group " + GroupName(status.st_gid) + " (chmod g-w " + path + ")";
    }
    const std::string writer = AclWriter(fd, path, owners);
    return writer.empty() ? "" : writable + writer + " through its ACL (setfacl -b " + path + ")";
}

PathWalk& Fail(PathWalk& walk, int error) {
    walk.result = error == ENOENT ? PathWalk::kMissing : PathWalk::kFailed;
    walk.reason = SystemErrorText(error);
    return walk;
}

}  // namespace

TrustedOwners ProcessOwners() {
    TrustedOwners owners;
    owners.effective = geteuid();
    struct stat executable {};
    owners.executable = stat("/proc/self/exe", &executable) == 0 ? executable.st_uid : 0;
    return owners;
}

PathWalk OpenTrustedPath(const std::string& path, const TrustedOwners* owners) {
    PathWalk walk;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        return Fail(walk, errno);
    }
    walk.resolved = resolved;
    const int fd = open(resolved, O_RDONLY | O_NONBLOCK | O_CLOEXEC | (owners ? O_NOFOLLOW : 0));
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        Fail(walk, errno);
    } else if (owners != nullptr && !S_ISREG(status.st_mode)) {
        walk.reason = "not a regular file";
    } else {
        walk.reason = owners != nullptr ? Distrust(resolved, status, fd, *owners) : "";
        // Up from the file's folder to "/", as the resolved path stands.
        for (std::string folder = resolved; owners && walk.reason.empty() && folder != "/";) {
            folder.erase(std::max<size_t>(folder.rfind('/'), 1));
            walk.reason = stat(folder.c_str(), &status) == 0 ? Distrust(folder, status, -1, *owners)
                                                             : SystemErrorText(errno);
        }
        walk.result = walk.reason.empty() ? PathWalk::kTrusted : PathWalk::kUntrusted;
        walk.fd = walk.reason.empty() ? fd : -1;
    }
    if (fd >= 0 && walk.fd != fd) {
        close(fd);
    }
    return walk;
}
