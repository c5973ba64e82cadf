// The tool as a user runs it: its exact output, exit status and files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

const char kUsage[] = "\n Usage : Input[ZRLSD FileName] Output[ZRLVolt FileName].";
const char kFailed[] = "\n Invalid ZRL File!";
const char kSaved[] = "\n ZRL file save OK!";

class EndToEndTest : public testing::Test {
protected:
    void SetUp() override { UnregisterDriver(); }
    void TearDown() override { UnregisterDriver(); }

    ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), BuildPath(ZRL2VOLT_TOOL));
        return RunProcess(args, dir.path());
    }

    void ExpectOutput(const ProcessResult& result, const std::string& expected, int status) {
        EXPECT_EQ(result.output, AsConsoleOutput(expected));
        EXPECT_EQ(result.exitCode, status);
    }

    // A recording for the fixture driver: the properties it answers.
    std::string FixtureRecording(const std::string& name, const std::string& script) {
        std::string path = dir.File(name);
        WriteFileBytes(path, script);
        return path;
    }

    static std::string Summary(const std::string& path, const std::string& figures) {
        return "\n ----------------------------------\n File              : " + path + figures +
               "\n ----------------------------------\n";
    }

    TempDir dir;
};

TEST_F(EndToEndTest, UsageLineWithoutArgumentsOrOnRequest) {
    ExpectOutput(Run({}), kUsage, 0);
    for (const char* help : {"-h", "--help", "/?"}) {
        ExpectOutput(Run({help}), kUsage, 0);
    }
}

TEST_F(EndToEndTest, MissingDriverFails) {
    ExpectOutput(Run({"recording.zrl"}),
                 std::string("\n ERROR - QV918E driver not found! \n") + kFailed, 1);
    RegisterDriver(BuildPath(FIXTURE_NO_FACTORY), dir);
    ExpectOutput(Run({"recording.zrl"}),
                 std::string("\n ERROR - QV918E driver not found! \n") + kFailed, 1);
}

TEST_F(EndToEndTest, RefusedRecordingFails) {
    RegisterDriver(BuildPath(FIXTURE_DRIVER), dir);
    const std::string path = FixtureRecording("refused file.zrl", "refuse\n");
    ExpectOutput(Run({path}), "\n ERROR - Invalid ZRL File! {" + path + "}! \n" + kFailed, 1);
    EXPECT_FALSE(FileExists(dir.File("Dat.ZRL")));
}

TEST_F(EndToEndTest, PrintsTheSummaryAndWritesDatZrlByDefault) {
    RegisterDriver(BuildPath(FIXTURE_DRIVER), dir);
    const std::string path =
        FixtureRecording("four.zrl", "2 4\n4 1000\n6 240000\n7 3\n5 0\n8 2026 12 5 18 7 4 9 0\n");
    const std::string figures =
        "\n Cnannels          : 4\n Freq per Channell : 1000.00\n Size in samples   : 234Ks"
        "\n Record Time       : 1.00 min.\n Size in sectors   : 3"
        "\n Start date        : 18-12-2026\n Start time        : 07:04:09"
        "\n Cycle mode        : NO";
    ExpectOutput(Run({path}), Summary(path, figures) + kSaved, 0);
    EXPECT_EQ(ReadFileBytes(dir.File("Dat.ZRL")).size(), 116U);
}

TEST_F(EndToEndTest, SecondArgumentNamesTheOutputAndFurtherOnesAreIgnored) {
    RegisterDriver(BuildPath(FIXTURE_DRIVER), dir);
    const std::string path = FixtureRecording("empty.zrl", "");
    const std::string out = dir.File("named output.zrl");
    const ProcessResult result = Run({path, out, "extra", "more"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(FileExists(out));
    EXPECT_FALSE(FileExists(dir.File("Dat.ZRL")));
    EXPECT_NE(result.output.find(AsConsoleOutput("\n Cnannels          : 1\n Freq per Channell : "
                                                 "1000.00")),
              std::string::npos);
}

}  // namespace
