// What a run leaves under an output's name, and beside it, whatever stops
// it: the whole conversion, or what the name held, and nothing half-made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output_rules_fixture.h"
#include "system_error.h"

namespace {

// A size limit, as a full disk, stops the copy while it replaces an
// earlier output: the earlier one stays, and nothing of the new.
TEST_F(OutputRulesTest, AFailedWriteKeepsTheEarlierOutput) {
    const std::string recording = MakeRecording("large.zrl", 4200000);
    const Conversion good = Converted(recording);
    WriteFileBytes(dir.File("out.zrl"), earlier);
    const Files before = Snapshot(dir.path());
    ChildSetup setup;
    setup.fileSizeLimit = 50000;  // the header and one block of 32 KiB
    ProcessResult result;
    if (!RunProcessWith({BuildPath(ZRL2VOLT_TOOL), recording, "out.zrl"}, dir.path(), setup,
                        &result)) {
        GTEST_SKIP() << "no file size limits here";
    }
    EXPECT_EQ(result.output,
              good.summary + AsConsoleOutput(std::string("\r Save = 0 Ks.      ") +
                                             "\r Save = 8 Ks.      " + kSaveError + kFailed));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, Reason("out.zrl", SystemErrorText(ErrorCodes().fileTooLarge)));
    EXPECT_EQ(Snapshot(dir.path()), before);
}

// A snapshot's hard link to the earlier output keeps what it held.
TEST_F(OutputRulesTest, AHardLinkToTheEarlierOutputKeepsIt) {
    const std::string recording = MakeRecording("recording.zrl", 1000);
    const Conversion good = Converted(recording);
    WriteFileBytes(dir.File("out.zrl"), earlier);
    MakeDirectory(dir.File("snapshot"));
    MakeHardLink(dir.File("out.zrl"), dir.File("snapshot/out.zrl"));
    const ProcessResult result = Run({recording, "out.zrl"});
    EXPECT_EQ(result.output, good.output);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(ReadFileBytes(dir.File("out.zrl")), good.bytes);
    EXPECT_EQ(ReadFileBytes(dir.File("snapshot/out.zrl")), earlier);
    EXPECT_EQ(NewFiles(dir.path()), std::vector<std::string>());
}

// The recording fails after a block was copied: that block is kept, with
// the start time, beside the output's name, which keeps what it held.
TEST_F(OutputRulesTest, AFailedReadKeepsWhatCameBeforeAsPart) {
    const std::string recording = MakeRecording("recording.zrl", 100000);
    const Conversion good = Converted(recording);
    UseDriver(TRUNCATING_COPY_DRIVER);
    WriteFileBytes(dir.File("out.zrl"), earlier);
    const ProcessResult result = Run({recording, "out.zrl"});
    EXPECT_EQ(result.output, good.summary + AsConsoleOutput(std::string("\r Save = 0 Ks.      ") +
                                                            "\n ERROR - Invalid ZRL File! {" +
                                                            recording + "}! \n" + kFailed));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, Reason(recording,
                                    "the recording could not be read; the 8192 "
                                    "values before are in out.zrl.part"));
    EXPECT_EQ(ReadFileBytes(dir.File("out.zrl")), earlier);
    EXPECT_EQ(ReadFileBytes(dir.File("out.zrl.part")), good.bytes.substr(0, 116 + 8192 * 4));
    EXPECT_EQ(GetFileTimes(dir.File("out.zrl.part")).lastWrite, 133540924280000000ULL);
    EXPECT_EQ(NewFiles(dir.path()), std::vector<std::string>());
}

// As root in a shared folder such as /tmp, where another user made the
// name a link to a folder only root may write.
TEST_F(OutputRulesTest, ALinkAnotherUserOwnsInASharedFolderIsRefused) {
    const std::string recording = MakeRecording("recording.zrl", 1000);
    const Conversion good = Converted(recording);
    const TempDir shared;
    const TempDir rootOnly;
    const std::string link = shared.File("out.zrl");
    if (!MakeSymbolicLink(rootOnly.File("planted.zrl"), link) || !SetOwner(link, kNobody) ||
        !SetPermissions(shared.path(), 01777) || !SetPermissions(rootOnly.path(), 0700)) {
        GTEST_SKIP() << "needs root and symbolic links, to plant another user's link";
    }
    const ProcessResult result = Run({recording, link});
    EXPECT_EQ(result.output, good.summary + AsConsoleOutput(std::string(kSaveError) + kFailed));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, Reason(link, "a link another user owns in a shared folder"));
    EXPECT_EQ(ListDirectory(rootOnly.path()), std::vector<std::string>());
    EXPECT_EQ(ListDirectory(shared.path()), std::vector<std::string>{"out.zrl"});
}

// zrlgen replaces by the same rule as the tool, with the same words.
TEST_F(OutputRulesTest, ZrlgenRefusesATerminalAndADisk) {
    const Terminal terminal;
    const TempDir devices;
    const std::string disk = devices.File("loop");
    std::vector<std::pair<std::string, const char*>> cases;
    if (!terminal.path().empty()) {
        cases.emplace_back(terminal.path(), "a terminal");
    }
    if (MakeBlockDevice(disk)) {
        cases.emplace_back(disk, "a block device");
    }
    if (cases.empty()) {
        GTEST_SKIP() << "no terminal here, and no block device without root";
    }
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        const ProcessResult result = Run({"-d", "1", path}, ZRLGEN);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.errors, AsConsoleOutput("zrlgen: " + path + ": " + reason + "\n"));
    }
    EXPECT_EQ(terminal.Unread(), "");
}

}  // namespace
