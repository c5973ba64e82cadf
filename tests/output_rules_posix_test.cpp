// What an interrupt and a full disk leave, where a test can send the one
// and, as root, mount the other.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "output_rules_fixture.h"
#include "output_status.h"

namespace {

// A conversion started with its standard output a pipe of one page that no
// one reads yet: its progress lines stop it in the middle of its copy.
struct StalledRun {
    pid_t pid = -1;
    int output = -1;
    int errors = -1;
};

StalledRun StartStalled(const std::vector<std::string>& args, const std::string& folder) {
    int output[2];
    int errors[2];
    if (pipe(output) != 0 || pipe(errors) != 0) {
        return {};
    }
    fcntl(output[1], F_SETPIPE_SZ, 4096);
    StalledRun run;
    run.pid = fork();
    if (run.pid == 0) {
        dup2(output[1], STDOUT_FILENO);
        dup2(errors[1], STDERR_FILENO);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(signal, SIG_DFL);  // as a shell starts it, whatever this test had
        }
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(output[1]);
    close(errors[1]);
    run.output = output[0];
    run.errors = errors[0];
    return run;
}

std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

// Waits, a while at most, for the run to begin its new file in `folder`.
bool NewFileAppears(const std::string& folder) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (NewFiles(folder).empty()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class InterruptTest : public OutputRulesTest {
protected:
    // The new file appears, the run stalls in its copy, and `signal` comes.
    void Interrupt(int signal, const std::string& recording) {
        run = StartStalled({BuildPath(ZRL2VOLT_TOOL), recording, "out.zrl"}, dir.path());
        ASSERT_GT(run.pid, 0);
        EXPECT_TRUE(NewFileAppears(dir.path()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(run.pid, signal);
        output = ReadToEnd(run.output);
        errors = ReadToEnd(run.errors);
        ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
    }

    StalledRun run;
    std::string output;
    std::string errors;
    int status = 0;
};

// Ctrl-C, a shutdown's SIGTERM, a closed terminal's SIGHUP: the copy stops,
// the new file goes, the name keeps what it held (an earlier output, or
// nothing), and the run ends by the signal, as a shell expects (SIGINT:
// exit status 130 there).
TEST_F(InterruptTest, AnInterruptLeavesTheNameAsItWas) {
    const std::string recording = MakeRecording("large.zrl", 8000000);
    const Conversion good = Converted(recording);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool hadEarlier : {true, false}) {
            SCOPED_TRACE(std::to_string(signal) + (hadEarlier ? ", earlier output" : ", none"));
            unlink(dir.File("out.zrl").c_str());
            if (hadEarlier) {
                WriteFileBytes(dir.File("out.zrl"), earlier);
            }
            const Files before = Snapshot(dir.path());
            Interrupt(signal, recording);
            EXPECT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, signal);
            EXPECT_EQ(errors, "zrl2volt: out.zrl: interrupted\n");
            EXPECT_EQ(output.rfind(good.summary + "\r Save = 0 Ks.      ", 0), 0U);
            EXPECT_EQ(output.find("ERROR"), std::string::npos);
            EXPECT_EQ(output.find(kSaved), std::string::npos);
            EXPECT_LT(output.size(), good.output.size());
            EXPECT_EQ(Snapshot(dir.path()), before);
        }
    }
}

// Many recordings converted side by side, interrupted while they run: the
// copies end as a single run does, so the folder holds only whole
// conversions, each with its line, and the run ends by the signal.
TEST_F(InterruptTest, AnInterruptWhileFourRunLeavesOnlyWholeFiles) {
    std::vector<std::string> args = {BuildPath(ZRL2VOLT_TOOL), "--into", "out", "--jobs", "4"};
    std::map<std::string, std::string> converted;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "r" + std::to_string(i);
        converted[name + ".volt.zrl"] = Converted(MakeRecording(name + ".zrl", 4000000)).bytes;
        args.push_back(name + ".zrl");
    }
    MakeDirectory(dir.File("out"));
    run = StartStalled(args, dir.path());
    ASSERT_GT(run.pid, 0);
    EXPECT_TRUE(NewFileAppears(dir.File("out")));
    kill(run.pid, SIGINT);
    output = ReadToEnd(run.output);
    errors = ReadToEnd(run.errors);
    ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, SIGINT);
    const std::vector<std::string> left = ListDirectory(dir.File("out"));
    EXPECT_LT(left.size(), converted.size()) << "the run ended before the interrupt";
    std::string lines;
    for (const std::string& name : left) {
        ASSERT_EQ(converted.count(name), 1U) << name;
        EXPECT_EQ(ReadFileBytes(dir.File("out/" + name)), converted[name]) << name;
        lines += name.substr(0, name.find('.')) + ".zrl: saved out/" + name;
    }
    std::string said;
    for (size_t at = 0; at < output.size(); at = output.find('\n', at) + 1) {
        said += output.substr(at, output.find(" (", at) - at);
    }
    EXPECT_EQ(said, lines);
    EXPECT_EQ(output.find("recordings saved"), std::string::npos);
}

// Run by root, the output that replaces another user's keeps that user as
// its owner, and its mode.
TEST_F(OutputRulesTest, TheReplacedFilesOwnerAndModeStay) {
    const std::string recording = MakeRecording("recording.zrl", 1000);
    const std::string output = dir.File("out.zrl");
    WriteFileBytes(output, earlier);
    if (geteuid() != 0 || chown(output.c_str(), kNobody, kNobody) != 0 ||
        chmod(output.c_str(), 0640) != 0) {
        GTEST_SKIP() << "needs root, to give the earlier output to another user";
    }
    const ProcessResult result = Run({recording, output});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    struct stat info {};
    ASSERT_EQ(stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    EXPECT_EQ(ReadFileBytes(output), Converted(recording).bytes);
}

// A file system of 64 KiB, as root may mount one: full long before the
// copy ends.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& at) : at_(at) {
        mounted_ = geteuid() == 0 && mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            umount2(at_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string at_;
    bool mounted_ = false;
};

TEST_F(OutputRulesTest, AFullDiskKeepsTheEarlierOutput) {
    const std::string recording = MakeRecording("recording.zrl", 100000);
    const Conversion good = Converted(recording);
    MakeDirectory(dir.File("disk"));
    const SmallDisk disk(dir.File("disk"));
    if (!disk.mounted()) {
        GTEST_SKIP() << "needs root, to mount a small file system";
    }
    const std::string output = dir.File("disk/out.zrl");
    WriteFileBytes(output, earlier);
    const Files before = Snapshot(dir.File("disk"));
    const ProcessResult result = Run({recording, output});
    EXPECT_EQ(result.output.rfind(good.summary + "\r Save = 0 Ks.      ", 0), 0U);
    const std::string end = std::string(kSaveError) + kFailed;
    ASSERT_GT(result.output.size(), end.size());
    EXPECT_EQ(result.output.substr(result.output.size() - end.size()), end);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, Reason(output, "No space left on device"));
    EXPECT_EQ(Snapshot(dir.File("disk")), before);
}

// A device whose write takes nothing and says no error, as /dev/vcs1 does
// past the screen's end, is told as that, not by an error left over from an
// earlier call; the write clears the error before each call for it.
TEST(OutputStatus, AFailureWithoutAnErrorSaysTheDeviceTookNoMore) {
    errno = 0;
    EXPECT_EQ(SystemFailure().reason, "the device took no more data");
    errno = ENOSPC;
    EXPECT_EQ(SystemFailure().reason, strerror(ENOSPC));
}

}  // namespace
