// The command line as a user meets it where it used to mislead: output names
// that are options, recordings the system will not open, names that hold a
// line end, and times that no file can hold. Stdout exact, the exit status,
// standard error's reason and every file of the folder checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "process_test.h"
#include "system_error.h"

namespace {

// ENOENT and ERROR_FILE_NOT_FOUND alike.
constexpr int kNoSuchFile = 2;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class CommandLineTest : public ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        UseDriver(BuildPath(QV918E_DRIVER));
    }

    // Every file of the folder is left as it was; `errors` as the console
    // delivers them.
    void ExpectRun(const std::vector<std::string>& args, const std::string& output, int status,
                   const std::string& errors) const {
        const FolderState before = Snapshot();
        const ProcessResult result = Run(args);
        EXPECT_EQ(result.output, AsConsoleOutput(output));
        EXPECT_EQ(result.exitCode, status);
        EXPECT_EQ(result.errors, errors);
        EXPECT_EQ(Snapshot(), before);
    }

    static std::string Refused(const std::string& recording) {
        return RefusedText(recording) + kInvalidFileText;
    }
};

TEST_F(CommandLineTest, OutputNameThatBeginsWithADashIsAUsageError) {
    const std::string recording = GenerateHere("rec.zrl", {"-n", "100"});
    const std::vector<std::vector<std::string>> cases = {
        {"--info"}, {"-o", "out.zrl"}, {"-"}, {"--json"}, {"-x", "--bogus"}};
    for (const std::vector<std::string>& rest : cases) {
        SCOPED_TRACE(rest[0]);
        std::vector<std::string> args = {recording};
        args.insert(args.end(), rest.begin(), rest.end());
        ExpectRun(
            args, kUsageText, 2,
            AsConsoleOutput("zrl2volt: the output name " + rest[0] + " begins with -; write ./" +
                            rest[0] + " for a file of that name\n" + kHintText));
    }
    // As the line says, a file of that name is written so.
    const ProcessResult result = Run({recording, "./-o"});
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_EQ(ReadFileBytes(dir.File("-o")).size(), 116U + 400U);
}

// The problem and the hint first, the usage line last, so that a terminal,
// where both streams meet, shows whole lines.
TEST_F(CommandLineTest, UsageErrorShowsTheHintBeforeTheUsageLine) {
    if (!HasPosixModes()) {
        GTEST_SKIP() << "no POSIX shell to join the two streams here";
    }
    const ProcessResult result =
        RunProcess({"/bin/sh", "-c", "\"$0\" --bogus 2>&1", ToolPath()}, dir.path());
    EXPECT_EQ(result.output,
              std::string("zrl2volt: unknown option --bogus\n") + kHintText + kUsageText);
    EXPECT_EQ(result.exitCode, 2);
}

// The system's own reason, before the driver is given the name; the
// verify mode gives it on standard error too, and its own words in the line.
TEST_F(CommandLineTest, RecordingTheSystemWillNotOpenGetsTheSystemsReason) {
    const std::string out = "out.volt";
    EXPECT_EQ(Run({GenerateHere("rec.zrl", {"-n", "100"}), out}).exitCode, 0);
    MakeDirectory(dir.File("folder"));
    WriteFileBytes(dir.File("unreadable.zrl"), ReadFileBytes(dir.File("rec.zrl")));
    const bool unreadable = SetPermissions(dir.File("unreadable.zrl"), 0) && PermissionsApply();
    struct Case {
        const char* name;
        int code;
        const char* difference;
    };
    const Case cases[] = {
        {"nothere.zrl", kNoSuchFile, "no such file"},
        {"folder", ErrorCodes().folderAsFile, "not a regular file"},
        {"unreadable.zrl", ErrorCodes().accessDenied, "the file cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.code == ErrorCodes().accessDenied && !unreadable) {
            continue;  // root, or no POSIX modes: every file can be read
        }
        const std::string reason = ReasonText(c.name, SystemErrorText(c.code));
        ExpectRun({c.name}, Refused(c.name), 1, reason);
        ExpectRun({c.name, "new.volt"}, Refused(c.name), 1, reason);
        ExpectRun({"--verify", c.name, out},
                  out + ": differs from " + c.name + ": " + c.difference + "\n", 1, reason);
    }
    EXPECT_FALSE(FileExists(dir.File("Dat.ZRL")));
    EXPECT_FALSE(FileExists(dir.File("new.volt")));
}

// Root reads every file: the tool then runs as another user, from where
// that user can reach it and its driver.
TEST_F(CommandLineTest, RecordingWithoutTheRightToReadItGetsTheSystemsReasonAsAnotherUser) {
    constexpr uint32_t kNobody = 65534;
    if (!HasPosixModes() || PermissionsApply()) {
        GTEST_SKIP() << "needs root, to run the tool as another user (as that user, the test "
                        "of the system's reasons covers it)";
    }
    const TempDir reachable;
    const std::string tool = reachable.File("zrl2volt");
    const std::string driver = reachable.File("QV918E.so");
    CopyFileTo(ToolPath(), tool);
    CopyFileTo(BuildPath(QV918E_DRIVER), driver);
    for (const std::string& path : {reachable.path(), tool, driver, dir.path(), registry.path()}) {
        ASSERT_TRUE(SetPermissions(path, 0755)) << path;
    }
    RegisterDriver(driver, registry);
    ASSERT_TRUE(SetPermissions(RegistryName(registry), 0644));
    const std::string recording = GenerateHere("unreadable.zrl", {"-n", "100"});
    ASSERT_TRUE(SetPermissions(dir.File(recording), 0600));
    const FolderState before = Snapshot();
    ChildSetup setup;
    setup.userId = kNobody;
    const ProcessResult result = RunWith({recording}, setup, tool);
    EXPECT_EQ(result.output, Refused(recording));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              ReasonText("unreadable.zrl", SystemErrorText(ErrorCodes().accessDenied)));
    EXPECT_EQ(Snapshot(), before);
}

// A name with a line end could break a line or forge one: it is quoted as
// ls quotes it, in the plain forms and on standard error; JSON escapes it,
// and the conversion's fixed lines keep it as they always did.
TEST_F(CommandLineTest, NamesWithALineEndAreQuoted) {
    if (!HasPosixModes()) {
        GTEST_SKIP() << "no file name holds a line end here";
    }
    const std::string recording = GenerateHere("a\nb.zrl", {"-n", "100"});
    const std::string plain = GenerateHere("ab.zrl", {"-n", "100"});
    const std::string quoted = "'a'$'\\n''b.zrl'";
    const ProcessResult expected = Run({"--info", plain});
    const std::string facts = expected.output.substr(expected.output.find('\n'));
    ExpectRun({"--info", recording}, "file: " + quoted + facts, 0, "");
    const ProcessResult json = Run({"--info", "--json", recording});
    EXPECT_EQ(json.output.rfind("{\"file\":\"a\\nb.zrl\",\"type\":\"recording\",", 0), 0U)
        << json.output;
    ExpectRun({"--verify", recording, "c\nd.volt"},
              "'c'$'\\n''d.volt': differs from " + quoted + ": no such file\n", 1,
              ReasonText("'c'$'\\n''d.volt'", SystemErrorText(kNoSuchFile)));
    WriteFileBytes(dir.File("x\ny.txt"), "the user's notes\n");
    ExpectRun({"x\ny.txt", "out.volt"}, Refused("x\ny.txt"), 1,
              ReasonText("'x'$'\\n''y.txt'", "not a recording the driver accepts"));
    EXPECT_FALSE(FileExists(dir.File("out.volt")));
}

// 1 channel at 0.000001 Hz: the oldest sector's first value, 1000060, lies
// 10^12 s after the start, past the year 30828.
TEST_F(CommandLineTest, RingWhoseDataStartsPastTheLastFileTimeFailsBeforeTheOutput) {
    const std::string recording =
        GenerateHere("slow.zrl", {"-c", "1", "-f", "0.000001", "-S", "512", "-N", "10", "-m",
                                  "ring", "--overwritten", "1000000"});
    WriteFileBytes(dir.File("out.volt"), "");  // an output it may replace
    const std::string summary =
        SummaryText("slow.zrl",
                    "\n Cnannels          : 1\n Freq per Channell : 0.00\n Size in samples   : 1Ks"
                    "\n Record Time       : 19666666.67 min.\n Size in sectors   : 10"
                    "\n Start date        : 17-05-2024\n Start time        : 08:30:00"
                    "\n Cycle mode        : YES");
    ExpectRun({recording, "out.volt"},
              summary + "\r Scan = 0 sec.      \n First sector Found! Sector = 5, 8065 \n" +
                  Refused(recording),
              1, ReasonText("slow.zrl", "its data starts outside the times a file can hold"));
    EXPECT_FALSE(FileExists(dir.File("Dat.ZRL")));
    const std::string facts =
        "file: slow.zrl\ntype: recording\nchannels: 1\nfrequency: 1e-06\nsamples: 1180\n"
        "frames: 1180\nseconds: 1.18e+09\nsectors: 10\nsector size: 512\ncounter scale: 124\n"
        "cycle mode: yes\nstart: 2024-05-17T08:30:00.0000000Z\nfirst sector: 5\n"
        "data start: unknown\n";
    ExpectRun({"--info", recording}, facts, 0, "");
    const ProcessResult json = Run({"--info", "--json", recording});
    EXPECT_TRUE(
        EndsWith(json.output, AsConsoleOutput(",\"first_sector\":5,\"data_start\":null}\n")))
        << json.output;
    ExpectRun({"--verify", recording, "out.volt"},
              "out.volt: differs from slow.zrl: the recording's data starts outside the times a "
              "file can hold; a conversion writes no file\n",
              1, "");
}

// A memory file system keeps any time it is given: one far outside 1601 to
// 30828, even one whose ticks would overflow into the very start expected,
// is no start at all.
TEST_F(CommandLineTest, OutputTimeNoFiletimeHoldsIsUnknownAndNeverMatches) {
    if (!HasPosixModes() || !KeepsAnyFileTime(dir.path())) {
        GTEST_SKIP() << "this file system clamps file times (TMPDIR=/dev/shm runs it)";
    }
    const std::string recording = GenerateHere("rec.zrl", {"-n", "100"});
    ASSERT_EQ(Run({recording, "out.volt"}).exitCode, 0);
    ASSERT_EQ(Run({"--verify", recording, "out.volt"}).exitCode, 0);
    // 2^57 s past the start: times 10^7 ticks, 2^64 and the start's own.
    for (const char* time : {"@144115189791790472", "@-99999999999"}) {
        SCOPED_TRACE(time);
        ASSERT_EQ(
            RunProcess({"/bin/sh", "-c", "touch -d \"$0\" \"$1\"", time, dir.File("out.volt")})
                .exitCode,
            0);
        ExpectRun({"--verify", recording, "out.volt"},
                  "out.volt: differs from rec.zrl: start unknown: the file's time is outside "
                  "what a FILETIME holds\n",
                  1, "");
        const ProcessResult info = Run({"--info", "out.volt"});
        EXPECT_TRUE(EndsWith(info.output, "\nseconds: 0.025\nstart: unknown\n")) << info.output;
        const ProcessResult json = Run({"--info", "--json", "out.volt"});
        EXPECT_TRUE(EndsWith(json.output, ",\"seconds\":0.025,\"start\":null}\n")) << json.output;
    }
}

}  // namespace
