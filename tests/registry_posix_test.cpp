// The registry export file that stands in for the registry: the lookup
// through ZRL2VOLT_REGISTRY, the places of the default route, and the walk
// that trusts what that route reads and loads.
#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "driver_key.h"
#include "registry.h"
#include "registry_files.h"
#include "test_support.h"
#include "trusted_path.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kDaemon = 1;  // with a group of its own name

const std::string kKeySection = "[HKEY_LOCAL_MACHINE\\" ZRL2VOLT_QV918E_KEY "]\r\n";

std::string RegistryText(const std::string& values) {
    return "Windows Registry Editor Version 5.00\r\n\r\n" + kKeySection + values;
}

std::string PathEntry(const std::string& path) {
    return RegistryText("\"path\"=\"" + path + "\"\r\n");
}

struct PathRead {
    bool found = false;
    std::string path;
    LookupFailures failures;
};

PathRead ReadDriverPath() {
    PathRead read;
    read.found = ReadMachinePath(ZRL2VOLT_QV918E_KEY, "path", &read.path, &read.failures);
    return read;
}

// The one failure line of a read, as "NAME: REASON".
std::string OnlyFailure(const PathRead& read) {
    if (read.failures.size() != 1) {
        return "<" + std::to_string(read.failures.size()) + " failures>";
    }
    return read.failures[0].name + ": " + read.failures[0].reason;
}

class RegistryFileTest : public testing::Test {
protected:
    void TearDown() override { UnregisterDriver(); }

    void UseRegistry(const std::string& bytes) {
        WriteFileBytes(path_, bytes);
        SetEnvironment("ZRL2VOLT_REGISTRY", path_.c_str());
    }

    TempDir dir_;
    std::string path_ = dir_.File("registry.reg");
};

TEST_F(RegistryFileTest, SaysWhyTheVariablesFileGivesNoPath) {
    const std::string tooLong(256, 'p');
    const struct {
        const char* what;
        std::string file;  // "" for none
        std::string reason;
    } cases[] = {
        {"no file", "", "no such file"},
        {"no header", kKeySection, "cannot be read: not a registry export file"},
        {"no key", RegistryText("").substr(0, 40),
         "no key HKEY_LOCAL_MACHINE\\" ZRL2VOLT_QV918E_KEY},
        {"no value", RegistryText("\"other\"=\"x\"\r\n"), "no value \"path\""},
        {"a dword", RegistryText("\"path\"=dword:00000001\r\n"), "\"path\" is not a string"},
        {"256 characters", PathEntry(tooLong), "\"path\" is longer than 255 characters"},
    };
    for (const auto& c : cases) {
        std::remove(path_.c_str());
        if (!c.file.empty()) {
            UseRegistry(c.file);
        }
        SetEnvironment("ZRL2VOLT_REGISTRY", path_.c_str());
        const PathRead read = ReadDriverPath();
        EXPECT_FALSE(read.found) << c.what;
        EXPECT_EQ(OnlyFailure(read), path_ + ": " + c.reason) << c.what;
    }
    const std::string longest = "/" + tooLong.substr(2);
    UseRegistry(PathEntry(longest));
    EXPECT_EQ(ReadDriverPath().path, longest);
}

// A folder, and a device that never ends, are read no further than a line.
TEST_F(RegistryFileTest, WhatIsNoFileFailsAtOnce) {
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir_.path(), "cannot be read: Is a directory"},
        {"/dev/zero", "cannot be read: a line is longer than 1 MiB"},
    };
    for (const auto& c : cases) {
        SetEnvironment("ZRL2VOLT_REGISTRY", c.path.c_str());
        EXPECT_EQ(OnlyFailure(ReadDriverPath()), c.path + ": " + c.reason);
    }
}

// An export of the whole machine, as regedit writes it: UTF-16LE, many
// megabytes of other keys, the key itself written and written again among
// keys of names close to its own.
TEST_F(RegistryFileTest, FindsTheKeyAfterMegabytesOfOthers) {
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string key = kKeySection.substr(0, kKeySection.size() - 3);
    text += key + "]\r\n\"path\"=\"/old/QV918E.so\"\r\n";
    for (int i = 0; text.size() < (size_t{12} << 20); ++i) {
        text += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product " + std::to_string(i) +
                "]\r\n\"path\"=\"/opt/vendor/" + std::to_string(i) + "\"\r\n" +
                "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,\\\r\n"
                "  15,16,17,18,19,1a,1b,1c,1d,1e,1f\r\n" +
                key + "x]\r\n\"path\"=\"/not/this/one\"\r\n";
    }
    text += key + "]\r\n\"path\"=\"/lib/QV918E.so\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    UseRegistry(bytes);
    EXPECT_EQ(ReadDriverPath().path, "/lib/QV918E.so");
}

TEST_F(RegistryFileTest, ReadsTheFileAnewOnEachLookup) {
    UseRegistry(PathEntry("/old"));
    EXPECT_EQ(ReadDriverPath().path, "/old");
    UseRegistry(PathEntry("/new"));
    EXPECT_EQ(ReadDriverPath().path, "/new");
}

// A path not beginning with "/" is taken from the folder of the file that
// holds it, with its links followed: so a tree moves as a whole.
TEST_F(RegistryFileTest, RelativePathsAreTakenFromTheFilesFolder) {
    MakeDirectory(dir_.File("etc"));
    const std::string registry = dir_.File("etc/registry.reg");
    const std::string link = dir_.File("link.reg");
    ASSERT_TRUE(MakeSymbolicLink(registry, link));
    const struct {
        std::string value;
        std::string path;
    } cases[] = {
        {"QV918E.so", dir_.File("etc/QV918E.so")},
        {"../lib/QV918E.so", dir_.File("etc/../lib/QV918E.so")},
        {"/abs/QV918E.so", "/abs/QV918E.so"},
    };
    for (const auto& c : cases) {
        WriteFileBytes(registry, PathEntry(c.value));
        SetEnvironment("ZRL2VOLT_REGISTRY", link.c_str());
        const PathRead read = ReadDriverPath();
        EXPECT_TRUE(read.found) << c.value;
        EXPECT_EQ(read.path, c.path) << c.value;
    }
}

// The variable, when set, names the file alone, so that nothing of the
// machine's comes in; else the installed file beside the executable, then
// the configured one, each to be trusted.
TEST(RegistryFilePlace, TriesThePlacesThatApply) {
    using Files = std::vector<std::pair<std::string, bool>>;
    const struct {
        const char* what;
        const char* variable;
        std::string executable;
        std::string fromBin;
        Files files;
    } cases[] = {
        {"the variable",
         "/elsewhere/registry.reg",
         "/x/bin/zrl2volt",
         "../etc/r.reg",
         {{"/elsewhere/registry.reg", false}}},
        {"the variable empty",
         "",
         "/x/bin/zrl2volt",
         "../etc/r.reg",
         {{"/x/bin/../etc/r.reg", true}, {"/configured.reg", true}}},
        {"no variable",
         nullptr,
         "/x/bin/zrl2volt",
         "../etc/r.reg",
         {{"/x/bin/../etc/r.reg", true}, {"/configured.reg", true}}},
        {"the executable unknown", nullptr, "", "../etc/r.reg", {{"/configured.reg", true}}},
        {"no installed place of its own",
         nullptr,
         "/x/bin/zrl2volt",
         "",
         {{"/configured.reg", true}}},
    };
    for (const auto& c : cases) {
        Files files;
        for (const RegistryFile& file :
             RegistryFilesToTry(c.variable, c.executable, c.fromBin, "/configured.reg")) {
            files.emplace_back(file.path, file.walked);
        }
        EXPECT_EQ(files, c.files) << c.what;
    }
}

// A group of its own for the test, with `members`, removed after it.
class ScratchGroup {
public:
    explicit ScratchGroup(const std::string& members) {
        const std::string add =
            "groupadd " + (members.empty() ? "" : "-U " + members + " ") + name_;
        if (std::system(add.c_str()) == 0) {
            const group* entry = getgrnam(name_.c_str());
            id_ = entry != nullptr ? static_cast<int>(entry->gr_gid) : -1;
        }
    }
    ~ScratchGroup() {
        if (id_ >= 0) {
            std::system(("groupdel " + name_).c_str());
        }
    }
    ScratchGroup(const ScratchGroup&) = delete;
    ScratchGroup& operator=(const ScratchGroup&) = delete;

    const std::string& name() const { return name_; }
    gid_t id() const { return static_cast<gid_t>(id_); }
    bool made() const { return id_ >= 0; }

private:
    static int count;
    std::string name_ = "zrlt" + std::to_string(getpid()) + "x" + std::to_string(count++);
    int id_ = -1;
};

int ScratchGroup::count = 0;

// The ACL that lets the owner, the owning group and `tag` `id` (a user 2, a
// group 8) write, as Linux keeps it in system.posix_acl_access.
bool GrantWrite(const std::string& path, uint16_t tag, uint32_t id) {
    struct Entry {
        uint16_t tag;
        uint16_t permissions;
        uint32_t id;
    };
    // In the order of their tags, as the system takes them.
    std::vector<Entry> entries = {{1, 7, ~0U}, {4, 5, ~0U}, {0x10, 7, ~0U}, {0x20, 5, ~0U}};
    entries.insert(entries.begin() + (tag == 2 ? 1 : 2), Entry{tag, 6, id});
    std::string acl("\x02\0\0\0", 4);
    acl.append(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(Entry));
    return setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
}

// A tree in a sticky folder of the test's own, as the system's temporary
// folder is one; cases that need another owner run only as root.
class TrustTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SetPermissions(root.path(), 0755));  // whatever the umask
        MakeDirectory(sticky);
        ASSERT_TRUE(SetPermissions(sticky, 01777));
    }

    std::string Path(const std::string& name) const { return sticky + "/" + name; }
    std::string Folder(const std::string& name, unsigned mode = 0755) const {
        MakeDirectory(Path(name));
        EXPECT_TRUE(SetPermissions(Path(name), mode));
        return Path(name);
    }
    std::string File(const std::string& name, unsigned mode = 0644,
                     const std::string& bytes = "") const {
        WriteFileBytes(Path(name), bytes);
        EXPECT_TRUE(SetPermissions(Path(name), mode));
        return Path(name);
    }
    static void Own(const std::string& path, uid_t user, gid_t group) {
        ASSERT_EQ(lchown(path.c_str(), user, group), 0) << path;
    }
    // The reason of an entry that `who` may write, with its fix.
    std::string Writable(const std::string& name, const std::string& who,
                         const std::string& fix) const {
        return Path(name) + " is writable by " + who + " (" + fix + " " + Path(name) + ")";
    }

    static bool IsRoot() { return geteuid() == 0; }

    TempDir root;
    std::string sticky = root.File("sticky");
};

TEST_F(TrustTest, WalksTheResolvedPathUpToTheRoot) {
    const TrustedOwners owners = ProcessOwners();
    const ScratchGroup empty("");
    const ScratchGroup withNobody("nobody");
    const bool groups = IsRoot() && empty.made() && withNobody.made();
    const struct {
        const char* what;
        bool asRoot;  // with files of another owner, and groups of the test's own
        std::function<std::string()> make;  // the path to walk
        std::string resolved;               // when opened: relative to the sticky folder
        std::string failure;
    } cases[] = {
        {"a file in the sticky folder", false, [&] { return File("f"); }, "f", ""},
        {"a folder writable by others", false,
         [&] {
             Folder("d", 0777);
             return File("d/f");
         },

         "", "not trusted: " + Writable("d", "others", "chmod o-w")},
        {"a file writable by others", false, [&] { return File("f", 0666); }, "",
         "not trusted: " + Writable("f", "others", "chmod o-w")},
        {"a link to a trusted file", false,
         [&] {
             File("f");
             MakeSymbolicLink("f", Path("l"));
             return Path("l");
         },
         "f", ""},
        {"a link into a folder others can write", false,
         [&] {
             Folder("d", 0777);
             File("d/f");
             MakeSymbolicLink(Path("d/f"), Path("l"));
             return Path("l");
         },
         "", "not trusted: " + Writable("d", "others", "chmod o-w")},
        {"a folder left by ..", false,
         [&] {
             Folder("d");
             File("f");
             return Path("d/../f");
         },
         "f", ""},
        {"a file that is missing", false, [&] { return Path("none"); }, "", "no such file"},
        {"a FIFO", false,
         [&] {
             MakeFifo(Path("p"));
             return Path("p");
         },
         "", "cannot be read: not a regular file"},
        {"an ACL that lets the owner write", false,
         [&] {
             std::string file = File("f");
             EXPECT_TRUE(GrantWrite(file, 2, geteuid()));
             return file;
         },
         "f", ""},
        {"a file that nobody may write through its ACL", false,
         [&] {
             std::string file = File("f");
             EXPECT_TRUE(GrantWrite(file, 2, kNobody));
             return file;
         },
         "", "not trusted: " + Writable("f", "user nobody through its ACL", "setfacl -b")},
        {"a folder of another user", true,
         [&] {
             Own(Folder("d"), kNobody, kNobody);
             return File("d/f");
         },
         "", "not trusted: " + Path("d") + " is owned by nobody"},
        // The link is no entry of the resolved path; the file it names is trusted.
        {"a link of another user to a trusted file", true,
         [&] {
             File("f");
             MakeSymbolicLink("f", Path("l"));
             Own(Path("l"), kNobody, kNobody);
             return Path("l");
         },
         "f", ""},
        {"a folder writable by the primary group of nobody", true,
         [&] {
             Own(Folder("d", 0775), 0, kNobody);
             return File("d/f");
         },
         "", "not trusted: " + Writable("d", "group nogroup", "chmod g-w")},
        {"a folder writable by a group nobody is a member of", true,
         [&] {
             Own(Folder("d", 0775), 0, withNobody.id());
             return File("d/f");
         },
         "", "not trusted: " + Writable("d", "group " + withNobody.name(), "chmod g-w")},
        {"a folder writable by a group with no member", true,
         [&] {
             Own(Folder("d", 0775), 0, empty.id());
             return File("d/f");
         },
         "d/f", ""},
        {"a folder writable by group root", true,
         [&] {
             Own(Folder("d", 0775), 0, 0);
             return File("d/f");
         },
         "d/f", ""},
        {"a folder its ACL lets a group with nobody in it write", true,
         [&] {
             EXPECT_TRUE(GrantWrite(Folder("d"), 8, withNobody.id()));
             return File("d/f");
         },
         "",
         "not trusted: " +
             Writable("d", "group " + withNobody.name() + " through its ACL", "setfacl -b")},
    };
    std::string needRoot;
    for (const auto& c : cases) {
        if (c.asRoot && !groups) {
            needRoot += std::string(needRoot.empty() ? "" : "; ") + c.what;
            continue;
        }
        const PathWalk walk = OpenTrustedPath(c.make(), owners);
        EXPECT_EQ(walk.failure, c.failure) << c.what;
        EXPECT_EQ(walk.failure.empty(), walk.fd >= 0) << c.what;
        if (c.failure.empty()) {
            EXPECT_EQ(walk.resolved, Path(c.resolved)) << c.what;
            close(walk.fd);
        }
        std::filesystem::remove_all(sticky);
        SetUp();
    }
    // The other rows ran; these say that they did not.
    if (!needRoot.empty()) {
        GTEST_SKIP() << "needs root and its own groups: " << needRoot;
    }
}

// An install owned by a packager's user trusts that user as far as it goes;
// a group of the owner's own name, with no one else in it, is the owner's.
TEST_F(TrustTest, TrustsTheExecutablesOwnerAndTheirOwnGroup) {
    if (!IsRoot()) {
        GTEST_SKIP() << "needs files of another owner";
    }
    Own(Folder("d", 0775), kDaemon, kDaemon);
    const std::string file = File("d/f");
    Own(file, kDaemon, kDaemon);
    TrustedOwners owners;
    owners.effective = 0;
    owners.executable = kDaemon;
    PathWalk walk = OpenTrustedPath(file, owners);
    EXPECT_EQ(walk.failure, "");
    close(walk.fd);
    owners.executable = kNobody;
    EXPECT_EQ(OpenTrustedPath(file, owners).failure,
              "not trusted: " + file + " is owned by daemon");
}

// The user's own file is opened as it is, neither walked nor held to be a
// regular file; its path is resolved all the same.
TEST_F(TrustTest, OpensAResolvedFileAsItIs) {
    const std::string fifo = Path("p");
    ASSERT_TRUE(MakeFifo(fifo));
    Folder("d", 0777);
    MakeSymbolicLink(fifo, Path("d/l"));
    PathWalk walk = OpenResolved(Path("d/l"), 0);
    EXPECT_EQ(walk.failure, "");
    EXPECT_EQ(walk.resolved, fifo);
    close(walk.fd);
}

// The files of the default route in turn: one missing or not trusted is
// passed over as if absent, and the library a trusted one names must be
// trusted too; the user's own file is not walked.
TEST_F(TrustTest, ReadsThePathFromTheFirstTrustedFile) {
    Folder("bad", 0777);
    Folder("good");
    File("bad/lib.so");
    File("good/lib.so");
    File("bad/registry.reg", 0644, PathEntry("lib.so"));
    File("good/registry.reg", 0644, PathEntry("lib.so"));
    File("good/names-bad.reg", 0644, PathEntry("../bad/lib.so"));
    MakeDirectory(Path("good/folder.reg"));
    const std::string notTrusted = "not trusted: " + Writable("bad", "others", "chmod o-w");
    const struct {
        const char* what;
        std::vector<RegistryFile> files;
        std::string path;  // "" for none
        LookupFailures failures;
    } cases[] = {
        {"a trusted file", {{Path("good/registry.reg"), true}}, Path("good/lib.so"), {}},
        {"an untrusted file, then a trusted one",
         {{Path("bad/registry.reg"), true}, {Path("good/registry.reg"), true}},
         Path("good/lib.so"),
         {{Path("bad/registry.reg"), notTrusted}}},
        {"a missing file, then a trusted one",
         {{Path("none.reg"), true}, {Path("good/registry.reg"), true}},
         Path("good/lib.so"),
         {{Path("none.reg"), "no such file"}}},
        {"a trusted file naming an untrusted library",
         {{Path("good/names-bad.reg"), true}},
         "",
         {{Path("good/../bad/lib.so"), notTrusted}}},
        {"a folder in its place",
         {{Path("good/folder.reg"), true}, {Path("good/registry.reg"), true}},
         "",
         {{Path("good/folder.reg"), "cannot be read: not a regular file"}}},
        {"the user's own file", {{Path("bad/registry.reg"), false}}, Path("bad/lib.so"), {}},
    };
    for (const auto& c : cases) {
        std::string path;
        LookupFailures failures;
        const bool found = ReadPathFromFiles(c.files, ProcessOwners(), ZRL2VOLT_QV918E_KEY, "path",
                                             &path, &failures);
        EXPECT_EQ(found, !c.path.empty()) << c.what;
        EXPECT_EQ(path, c.path) << c.what;
        ASSERT_EQ(failures.size(), c.failures.size()) << c.what;
        for (size_t i = 0; i < failures.size(); ++i) {
            EXPECT_EQ(failures[i].name, c.failures[i].name) << c.what;
            EXPECT_EQ(failures[i].reason, c.failures[i].reason) << c.what;
        }
    }
}

}  // namespace
