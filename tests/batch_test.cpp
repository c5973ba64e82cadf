// Many recordings in one command: each into the folder under a name after
// its own, reported in a line of its own, whatever the number of jobs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_test.h"

namespace {

// The separator the tool puts between a folder and a name.
const std::string kSep(1, static_cast<char>(std::filesystem::path::preferred_separator));

// A text's first line, without its end.
std::string FirstLine(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

class BatchTest : public ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        UseDriver(BuildPath(QV918E_DRIVER));
    }

    // A linear and a wrapped ring recording, one cut short and one that is
    // no recording at all.
    void MakeCard() {
        Generate("linear.zrl", {"--channels", "3", "--duration", "2"});
        Generate("ring.zrl", {"--channels", "4", "--sector-size", "512", "--sectors", "40",
                              "--mode", "ring", "--overwritten", "3000"});
        Generate("cut.zrl", {"--channels", "2", "--duration", "1"});
        const std::string cut = ReadFileBytes(dir.File("cut.zrl"));
        WriteFileBytes(dir.File("cut.zrl"), cut.substr(0, cut.size() / 2));
        WriteFileBytes(dir.File("notes.zrl"), "no recording\n");
    }

    const std::vector<std::string> card = {"linear.zrl", "ring.zrl", "cut.zrl", "notes.zrl"};
};

TEST_F(BatchTest, EachRecordingIsSavedAsItsOwnRunSavesIt) {
    MakeCard();
    for (const std::string recording : {"linear", "ring"}) {
        ASSERT_EQ(Run({recording + ".zrl", recording + ".single"}).exitCode, 0);
    }
    const std::string expected =
        "linear.zrl: saved out" + kSep +
        "linear.volt.zrl (2000 frames, "
        "00:00:02 from 2024-05-17T08:30:00.0000000Z)\n"
        "ring.zrl: saved out" +
        kSep + "ring.volt.zrl (" + Fact(dir.File("ring.single"), "frames") +
        " frames, 00:00:01 from " + Fact(dir.File("ring.single"), "start") +
        ")\n"
        "cut.zrl: failed: not a recording the driver accepts\n"
        "notes.zrl: failed: not a recording the driver accepts\n"
        "2 of 4 recordings saved\n";
    for (const char* jobs : {"1", "4"}) {
        std::vector<std::string> args = {"--into", "out", "--jobs", jobs};
        args.insert(args.end(), card.begin(), card.end());
        const ProcessResult result = Run(args);
        EXPECT_EQ(result.output, AsConsoleOutput(expected)) << jobs;
        EXPECT_EQ(result.exitCode, 1) << jobs;
        EXPECT_EQ(ListDirectory(dir.File("out")),
                  (std::vector<std::string>{"linear.volt.zrl", "ring.volt.zrl"}))
            << jobs;
        for (const std::string recording : {"linear", "ring"}) {
            const std::string saved = dir.File("out") + kSep + recording + ".volt.zrl";
            const std::string single = dir.File(recording + ".single");
            EXPECT_EQ(ReadFileBytes(saved), ReadFileBytes(single)) << jobs << " " << recording;
            EXPECT_EQ(GetFileTimes(saved).lastWrite, GetFileTimes(single).lastWrite) << jobs;
        }
    }
}

TEST_F(BatchTest, JsonGivesALineForEachAndNoTotal) {
    MakeCard();
    const std::string sep = JsonText(kSep);
    const std::string inner = sep.substr(1, sep.size() - 2);
    const std::string expected =
        "{\"recording\":\"linear.zrl\",\"output\":\"out" + inner +
        "linear.volt.zrl\",\"saved\":true,\"reason\":null,\"frames\":2000,"
        "\"start\":\"2024-05-17T08:30:00.0000000Z\"}\n"
        "{\"recording\":\"notes.zrl\",\"output\":\"out" +
        inner +
        "notes.volt.zrl\",\"saved\":false,\"reason\":\"not a recording the driver accepts\","
        "\"frames\":null,\"start\":null}\n";
    for (const char* jobs : {"1", "2"}) {
        const ProcessResult result = Run({"--to", "zrlvolt", "--json", "--into", "out", "--jobs",
                                          jobs, "linear.zrl", "notes.zrl"});
        EXPECT_EQ(result.output, AsConsoleOutput(expected)) << jobs;
        EXPECT_EQ(result.exitCode, 1) << jobs;
    }
}

TEST_F(BatchTest, AllSavedIsSuccess) {
    Generate("a.zrl", {"--duration", "1"});
    Generate("b.zrl", {"--duration", "1"});
    const ProcessResult result = Run({"--into", "new", "a.zrl", "b.zrl"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_NE(result.output.find(AsConsoleOutput("2 of 2 recordings saved\n")), std::string::npos);
}

// Without the driver every recording fails, and standard error says why once.
TEST_F(BatchTest, WithoutTheDriverEachFailsAndStandardErrorSaysWhyOnce) {
    Generate("a.zrl", {"--duration", "1"});
    Generate("b.zrl", {"--duration", "1"});
    UnregisterDriver();
    const ProcessResult result = Run({"--into", "out", "--jobs", "2", "a.zrl", "b.zrl"});
    EXPECT_EQ(result.output, AsConsoleOutput("a.zrl: failed: the QV918E driver was not found\n"
                                             "b.zrl: failed: the QV918E driver was not found\n"
                                             "0 of 2 recordings saved\n"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, AsConsoleOutput(UnregisteredFailure())) << result.errors;
    EXPECT_EQ(ListDirectory(dir.File("out")), std::vector<std::string>());
}

// Refused before anything is written: the folder is not even made.
TEST_F(BatchTest, RecordingsThatWouldMeetAreRefusedBeforeAnyIsConverted) {
    MakeDirectory(dir.File("a"));
    MakeDirectory(dir.File("b"));
    Generate("a" + kSep + "x.zrl", {"--duration", "1"});
    Generate("b" + kSep + "x.zrl", {"--duration", "1"});
    Generate("linear.zrl", {"--duration", "1"});
    const std::string ax = "a" + kSep + "x.zrl";
    const std::string bx = "b" + kSep + "x.zrl";
    const std::string dot = "." + kSep + "linear.zrl";
    const std::string outX = "out" + kSep + "x.volt.zrl";
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    const Case cases[] = {
        {{"--into", "out", ax, bx}, ax + " and " + bx + " would both be saved as " + outX},
        {{"--into", "out", "linear.zrl", dot},
         "linear.zrl is given twice, the second time as " + dot},
    };
    for (const Case& c : cases) {
        const ProcessResult result = Run(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.problem;
        EXPECT_EQ(FirstLine(result.errors), "zrl2volt: " + c.problem);
        EXPECT_FALSE(FileExists(dir.File("out"))) << c.problem;
    }
    // An output that is one of the recordings: a ZRLVolt file's name never
    // is, another format's may be.
    WriteFileBytes(dir.File("a") + kSep + "y.csv", "");
    const std::string ay = "a" + kSep + "y.csv";
    const ProcessResult result = Run({"--to", "csv", "--into", "a", ay});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(FirstLine(result.errors),
              "zrl2volt: " + ay + " would be saved as " + ay + ", which is the recording " + ay);
}

TEST_F(BatchTest, OptionsThatMakeNoSenseSayWhy) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--to", "flac", "a.zrl"}, "unknown format flac; formats: zrlvolt wav csv hdf5"},
        {{"--into", "out", "--jobs", "0", "a.zrl"}, "--jobs takes a number from 1 to 64"},
        {{"--into", "out", "--jobs", "x", "a.zrl"}, "--jobs takes a number from 1 to 64"},
        {{"--jobs", "2", "a.zrl"}, "--jobs goes with --into"},
        {{"--into", "out"}, "--into takes one recording or more"},
        {{"--into"}, "--into takes a value"},
        {{"--into", "out", "--into", "b", "a.zrl"}, "--into is given twice"},
        {{"--into", "out", "a.zrl", "--json"}, "--json goes before the recordings"},
        {{"--to", "zrlvolt"}, "--to takes a recording"},
        {{"--to", "zrlvolt", "a.zrl", "b.zrl", "c.zrl"},
         "--to converts one recording; for more, give --into FOLDER"},
    };
    for (const auto& [args, problem] : cases) {
        const ProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, 2) << problem;
        EXPECT_EQ(FirstLine(result.errors), "zrl2volt: " + problem);
    }
}

}  // namespace
