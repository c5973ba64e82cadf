#include "trusted_path.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include "system_error.h"

namespace {

constexpr int kMaxLinks = 40;  // as the system follows them

std::string UserName(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    char text[4096];
    getpwuid_r(uid, &entry, text, sizeof text, &found);
    return found != nullptr ? found->pw_name : "user " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    group entry{};
    group* found = nullptr;
    char text[4096];
    getgrgid_r(gid, &entry, text, sizeof text, &found);
    return found != nullptr ? found->gr_name : "gid " + std::to_string(gid);
}

// Why `path` is not trusted, or "" when it is.
std::string Distrust(const std::string& path, const struct stat& status,
                     const TrustedOwners& owners) {
    const uid_t owner = status.st_uid;
    if (owner != 0 && owner != owners.effective && owner != owners.executable) {
        return path + " is owned by " + UserName(status.st_uid);
    }
    if (S_ISLNK(status.st_mode) || (S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0)) {
        return "";
    }
    if ((status.st_mode & S_IWOTH) != 0) {
        return path + " is writable by others";
    }
    // Gid 0, or the owner's own group: no one but root and the owner in it.
    if ((status.st_mode & S_IWGRP) != 0 && status.st_gid != 0 &&
        GroupName(status.st_gid) != UserName(status.st_uid)) {
        return path + " is writable by group " + GroupName(status.st_gid);
    }
    return "";
}

bool Fail(PathWalk* walk, PathWalk::Result result, const std::string& reason) {
    walk->result = result;
    walk->reason = reason;
    return false;
}

// Checks `path`, one step further than the walk has come.
bool Step(const std::string& path, const TrustedOwners& owners, PathWalk* walk) {
    if (lstat(path.c_str(), &walk->status) != 0) {
        const int error = LastSystemError();
        return Fail(walk, error == ENOENT ? PathWalk::kMissing : PathWalk::kFailed,
                    SystemErrorText(error));
    }
    const std::string distrust = Distrust(path, walk->status, owners);
    return distrust.empty() || Fail(walk, PathWalk::kUntrusted, distrust);
}

// One step down from `current`, into `next`: a folder or file is entered,
// a link's target put before the rest of the walk.
bool StepInto(const std::string& next, const TrustedOwners& owners, std::string* current,
              std::string* rest, int* links, PathWalk* walk) {
    if (!S_ISDIR(walk->status.st_mode)) {
        return Fail(walk, PathWalk::kFailed, SystemErrorText(ENOTDIR));
    }
    if (!Step(next, owners, walk)) {
        return false;
    }
    if (!S_ISLNK(walk->status.st_mode)) {
        *current = next;
        return true;
    }
    if (++*links > kMaxLinks) {
        return Fail(walk, PathWalk::kFailed, SystemErrorText(ELOOP));
    }
    const std::string target = ReadLink(next);
    *rest = rest->empty() ? target : target + "/" + *rest;
    if (!target.empty() && target[0] == '/') {
        current->clear();
    }
    walk->status.st_mode = S_IFDIR;  // the folder the link lies in, where the target starts
    return true;
}

}  // namespace

std::string ReadLink(const std::string& path) {
    std::string target(4096, '\0');
    const ssize_t length = readlink(path.c_str(), &target[0], target.size());
    target.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return target;
}

TrustedOwners ProcessOwners() {
    TrustedOwners owners;
    owners.effective = geteuid();
    struct stat executable {};
    owners.executable = stat("/proc/self/exe", &executable) == 0 ? executable.st_uid : 0;
    return owners;
}

PathWalk WalkTrustedPath(const std::string& path, const TrustedOwners& owners) {
    PathWalk walk;
    std::string rest = path;  // what is left to walk
    if (path.empty() || path[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here) == nullptr) {
            Fail(&walk, PathWalk::kFailed, SystemErrorText(LastSystemError()));
            return walk;
        }
        rest = std::string(here) + "/" + path;
    }
    std::string current;  // the folders walked, links followed; "" for "/"
    int links = 0;
    bool walking = Step("/", owners, &walk);
    while (walking && !rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest.erase(0, slash == std::string::npos ? rest.size() : slash + 1);
        if (part == ".." && !current.empty()) {
            current.erase(current.rfind('/'));
        } else if (!part.empty() && part != "." && part != "..") {
            walking = StepInto(current + "/" + part, owners, &current, &rest, &links, &walk);
        }
    }
    if (walking) {
        // The file itself once more: a ".." at the end leaves the walk above it.
        walk.resolved = current.empty() ? "/" : current;
        walk.result = Step(walk.resolved, owners, &walk) ? PathWalk::kTrusted : walk.result;
    }
    return walk;
}
