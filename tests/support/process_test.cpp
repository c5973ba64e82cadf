#include "process_test.h"

#include <algorithm>
#include <utility>

std::string ToolPath() {
    return BuildPath(ZRL2VOLT_TOOL);
}

std::string ZrlgenPath() {
    return BuildPath(ZRLGEN);
}

void ProcessTest::SetUp() {
    UnregisterDriver();
}

void ProcessTest::TearDown() {
    UnregisterDriver();
}

void ProcessTest::UseDriver(const std::string& library) const {
    RegisterDriver(library, registry);
}

ProcessResult ProcessTest::Run(std::vector<std::string> args) const {
    args.insert(args.begin(), ToolPath());
    return RunProcess(args, dir.path());
}

ProcessResult ProcessTest::RunWith(std::vector<std::string> args, const ChildSetup& setup,
                                   const std::string& tool) const {
    args.insert(args.begin(), tool);
    ProcessResult result;
    EXPECT_TRUE(RunProcessWith(args, dir.path(), setup, &result));
    return result;
}

std::string ProcessTest::Generate(const std::string& name, std::vector<std::string> options) const {
    std::string path = dir.File(name);
    options.insert(options.begin(),
                   {ZrlgenPath(), "--start", kGeneratedStartText, "--pattern", "ramp"});
    options.push_back(path);
    const ProcessResult result = RunProcess(options);
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    return path;
}

std::string ProcessTest::GenerateHere(const std::string& name,
                                      std::vector<std::string> options) const {
    Generate(name, std::move(options));
    return name;
}

std::string ProcessTest::Fact(const std::string& path, const std::string& key) const {
    std::string info = Run({"--info", path}).output;
    info.erase(std::remove(info.begin(), info.end(), '\r'), info.end());
    const std::string marker = "\n" + key + ": ";
    const size_t at = ("\n" + info).find(marker);
    if (at == std::string::npos) {
        return "";
    }
    const size_t begin = at + marker.size() - 1;
    return info.substr(begin, info.find('\n', begin) - begin);
}

void ProcessTest::ExpectOutput(const ProcessResult& result, const std::string& expected,
                               int status) {
    EXPECT_EQ(result.output, AsConsoleOutput(expected));
    EXPECT_EQ(result.exitCode, status);
    if (status == 0) {
        EXPECT_EQ(result.errors, "");
    }
}

ProcessResult ProcessTest::ExpectFailure(const std::vector<std::string>& args,
                                         const std::string& expected) const {
    const FolderState before = Snapshot();
    ProcessResult result = Run(args);
    EXPECT_EQ(result.output, AsConsoleOutput(expected + kInvalidFileText));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Snapshot(), before);
    return result;
}
