#include "trusted_path.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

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

bool IsTrustedOwner(uid_t uid, const TrustedOwners& owners) {
    return uid == 0 || uid == owners.effective || uid == owners.executable;
}

// Why `path` is not trusted, or "" when it is.
std::string Distrust(const std::string& path, const struct stat& status,
                     const TrustedOwners& owners) {
    if (!IsTrustedOwner(status.st_uid, owners)) {
        return path + " is owned by " + UserName(status.st_uid);
    }
    if (S_ISLNK(status.st_mode) || (S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0)) {
        return "";
    }
    if ((status.st_mode & S_IWOTH) != 0) {
        return path + " is writable by others";
    }
    const bool ownGroup = status.st_gid == 0 || GroupName(status.st_gid) == UserName(status.st_uid);
    if ((status.st_mode & S_IWGRP) != 0 && !ownGroup) {
        return path + " is writable by group " + GroupName(status.st_gid);
    }
    return "";
}

// The parts of `path` between its slashes, in front of `parts`.
void PushParts(const std::string& path, std::deque<std::string>* parts) {
    std::deque<std::string> added;
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        added.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    parts->insert(parts->begin(), added.begin(), added.end());
}

std::string ReadLink(const std::string& path) {
    std::string target(4096, '\0');
    const ssize_t length = readlink(path.c_str(), &target[0], target.size());
    target.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return target;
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

}  // namespace

TrustedOwners ProcessOwners() {
    TrustedOwners owners;
    owners.effective = geteuid();
    struct stat executable {};
    owners.executable = stat("/proc/self/exe", &executable) == 0 ? executable.st_uid : 0;
    return owners;
}

PathWalk WalkTrustedPath(const std::string& path, const TrustedOwners& owners) {
    PathWalk walk;
    std::deque<std::string> parts;
    PushParts(path, &parts);
    if (path.empty() || path[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here) == nullptr) {
            Fail(&walk, PathWalk::kFailed, SystemErrorText(LastSystemError()));
            return walk;
        }
        PushParts(here, &parts);
    }
    std::string current;  // "" for "/"
    int links = 0;
    if (!Step("/", owners, &walk)) {
        return walk;
    }
    while (!parts.empty()) {
        const std::string part = parts.front();
        parts.pop_front();
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            current.erase(current.rfind('/') == std::string::npos ? 0 : current.rfind('/'));
            continue;
        }
        if (!S_ISDIR(walk.status.st_mode)) {
            Fail(&walk, PathWalk::kFailed, SystemErrorText(ENOTDIR));
            return walk;
        }
        const std::string next = current + "/" + part;
        if (!Step(next, owners, &walk)) {
            return walk;
        }
        if (!S_ISLNK(walk.status.st_mode)) {
            current = next;
            continue;
        }
        if (++links > kMaxLinks) {
            Fail(&walk, PathWalk::kFailed, SystemErrorText(ELOOP));
            return walk;
        }
        const std::string target = ReadLink(next);
        PushParts(target, &parts);
        if (!target.empty() && target[0] == '/') {
            current.clear();
        }
        walk.status.st_mode = S_IFDIR;  // the folder the link lies in, which the target starts from
    }
    // The file itself once more: a ".." at the end leaves the walk above it.
    walk.resolved = current.empty() ? "/" : current;
    if (Step(walk.resolved, owners, &walk)) {
        walk.result = PathWalk::kTrusted;
    }
    return walk;
}
