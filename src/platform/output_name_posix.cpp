#include "output_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// As the system gives up on a loop of links.
constexpr int kMaxLinks = 40;

std::deque<std::string> Components(const std::string& path) {
    std::deque<std::string> parts;
    size_t begin = 0;
    while (begin <= path.size()) {
        const size_t end = std::min(path.find('/', begin), path.size());
        if (end > begin) {
            parts.push_back(path.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    return parts;
}

std::string Joined(const std::string& folder, const std::string& part) {
    if (folder.empty()) {
        return part;
    }
    return folder.back() == '/' ? folder + part : folder + "/" + part;
}

// The folder above `folder`, which has no links in it.
std::string Parent(const std::string& folder) {
    const size_t slash = folder.find_last_of('/');
    const std::string last = slash == std::string::npos ? folder : folder.substr(slash + 1);
    if (folder.empty() || last == "..") {
        return Joined(folder, "..");
    }
    if (folder == "/") {
        return folder;
    }
    return slash == std::string::npos ? "" : folder.substr(0, slash == 0 ? 1 : slash);
}

// A link that another user may have planted: in a sticky folder that all
// may write, owned by neither this user nor the folder's owner.
bool IsForeignLink(const std::string& folder, const struct stat& link) {
    struct stat info {};
    if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0) {
        return false;
    }
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != geteuid() && link.st_uid != info.st_uid;
}

std::string LinkText(const std::string& path, size_t size) {
    std::vector<char> text(size + 1);
    const ssize_t got = readlink(path.c_str(), text.data(), text.size());
    return got < 0 ? std::string() : std::string(text.data(), static_cast<size_t>(got));
}

// `name` with its links followed; false at a foreign link.
bool FollowLinks(const std::string& name, std::string* followed) {
    std::deque<std::string> rest = Components(name);
    std::string done = !name.empty() && name[0] == '/' ? "/" : "";
    int links = 0;
    while (!rest.empty()) {
        const std::string part = rest.front();
        rest.pop_front();
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            done = Parent(done);
            continue;
        }
        const std::string next = Joined(done, part);
        struct stat info {};
        if (lstat(next.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || ++links > kMaxLinks) {
            done = next;  // not there, or not followable: the open says why
            continue;
        }
        if (IsForeignLink(done, info)) {
            return false;
        }
        const std::string text = LinkText(next, static_cast<size_t>(info.st_size));
        if (text.empty()) {
            done = next;
            continue;
        }
        const std::deque<std::string> inner = Components(text);
        rest.insert(rest.begin(), inner.begin(), inner.end());
        if (text[0] == '/') {
            done = "/";
        }
    }
    *followed = done.empty() ? name : done;
    return true;
}

}  // namespace

OutputName ResolveOutputName(const std::string& name) {
    OutputName resolved;
    resolved.foreignLink = !FollowLinks(name, &resolved.path);
    // A device or pipe, or a file that the system's own links show under a
    // name of no folder, such as a deleted one, is opened by the name given.
    struct stat named {};
    struct stat followed {};
    if (!resolved.foreignLink && stat(name.c_str(), &named) == 0 &&
        (!S_ISREG(named.st_mode) || stat(resolved.path.c_str(), &followed) != 0 ||
         followed.st_ino != named.st_ino || followed.st_dev != named.st_dev)) {
        resolved.path = name;
    }
    return resolved;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
