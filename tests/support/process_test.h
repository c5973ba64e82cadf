// The fixture of the tests that run the tool as a user does: in a folder
// of its own, with a registry of its own, through the built programs.
#ifndef ZRL2VOLT_TESTS_SUPPORT_PROCESS_TEST_H_
#define ZRL2VOLT_TESTS_SUPPORT_PROCESS_TEST_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console_text.h"
#include "file_snapshot.h"
#include "test_support.h"

// The built zrl2volt and zrlgen, as this platform's programs take a path.
std::string ToolPath();
std::string ZrlgenPath();

// Where Generate's recordings start: 2024-05-17 08:30:00 UTC.
constexpr char kGeneratedStartText[] = "2024-05-17T08:30:00Z";
constexpr uint64_t kGeneratedStart = 133604082000000000ULL;

class ProcessTest : public testing::Test {
protected:
    // No driver, and none of the machine's, until a test registers one.
    void SetUp() override;
    void TearDown() override;

    // Names `library` as the driver, in the test's own registry.
    void UseDriver(const std::string& library) const;

    // The tool (the built one unless said) run in the folder with `args`.
    ProcessResult Run(std::vector<std::string> args) const;
    ProcessResult RunWith(std::vector<std::string> args, const ChildSetup& setup,
                          const std::string& tool = ToolPath()) const;

    // A ramp recording by zrlgen, from kGeneratedStartText, in the folder.
    std::string Generate(const std::string& name, std::vector<std::string> options) const;
    // The same, named as a run in the folder takes it: the name alone.
    std::string GenerateHere(const std::string& name, std::vector<std::string> options) const;

    // What `--info` says `path` holds under `key`; "" where it says nothing.
    std::string Fact(const std::string& path, const std::string& key) const;

    FolderState Snapshot() const { return SnapshotFolder(dir.path()); }

    // Exactly this standard output and status; a success explains nothing
    // on standard error.
    static void ExpectOutput(const ProcessResult& result, const std::string& expected, int status);

    // Runs the tool and checks its lines, which end in kInvalidFileText, its
    // status 1 and that the folder is as it was; gives what it said, for its
    // reason on standard error.
    ProcessResult ExpectFailure(const std::vector<std::string>& args,
                                const std::string& expected) const;

    TempDir dir;
    TempDir registry;
};

#endif  // ZRL2VOLT_TESTS_SUPPORT_PROCESS_TEST_H_
