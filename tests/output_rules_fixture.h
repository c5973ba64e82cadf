// What the output-rules suites share: a folder with a recording, the tool
// and zrlgen run in it, and a look at every file a run may have touched.
#ifndef ZRL2VOLT_TESTS_OUTPUT_RULES_FIXTURE_H_
#define ZRL2VOLT_TESTS_OUTPUT_RULES_FIXTURE_H_

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "generator_settings.h"
#include "recording_writer.h"
#include "test_support.h"

using Files = std::map<std::string, std::string>;

constexpr char kSaveError[] = "\n ERROR - Save File! \n";
constexpr char kFailed[] = "\n Invalid ZRL File!";
constexpr char kSaved[] = "\n ZRL file save OK!";
constexpr char kNewFileMark[] = ".zrl2volt-";
constexpr unsigned kNobody = 65534;

// The new files a run left behind in `folder`.
inline std::vector<std::string> NewFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : ListDirectory(folder)) {
        if (name.find(kNewFileMark) != std::string::npos) {
            found.push_back(name);
        }
    }
    return found;
}

class OutputRulesTest : public testing::Test {
protected:
    void SetUp() override { UseDriver(QV918E_DRIVER); }
    void TearDown() override { UnregisterDriver(); }

    void UseDriver(const char* library) { RegisterDriver(BuildPath(library), registry); }

    // A recording of `values` samples in two channels, in the test's folder.
    std::string MakeRecording(const std::string& name, uint64_t values) const {
        GeneratorSettings settings;
        settings.channelCount = 2;
        settings.frequency = 100.0;
        settings.startTime = 133540924280000000ULL;  // 2024-03-05 06:07:08
        settings.streamValues = values;
        settings.sectorSize = 65536;
        std::string path = dir.File(name);
        std::string error;
        EXPECT_TRUE(WriteRecording(settings, path, &error)) << error;
        return path;
    }

    ProcessResult Run(std::vector<std::string> args, const std::string& tool = ZRL2VOLT_TOOL) {
        args.insert(args.begin(), BuildPath(tool.c_str()));
        return RunProcess(args, dir.path());
    }

    // What a good conversion of `recording` prints and writes, run elsewhere.
    struct Conversion {
        std::string summary;  // the lines before the first progress line, as printed
        std::string output;   // standard output, whole
        std::string bytes;    // the output file
    };
    static Conversion Converted(const std::string& recording) {
        const TempDir elsewhere;
        Conversion good;
        good.output =
            RunProcess({BuildPath(ZRL2VOLT_TOOL), recording, "out.zrl"}, elsewhere.path()).output;
        good.summary = good.output.substr(0, good.output.find("\r Save"));
        good.bytes = ReadFileBytes(elsewhere.File("out.zrl"));
        return good;
    }

    // Every name in `folder` with its bytes.
    static Files Snapshot(const std::string& folder) {
        Files files;
        for (const std::string& name : ListDirectory(folder)) {
            files[name] = ReadFileBytes(folder + "/" + name);
        }
        return files;
    }

    static std::string Reason(const std::string& name, const std::string& reason) {
        return AsConsoleOutput("zrl2volt: " + name + ": " + reason + "\n");
    }

    TempDir dir;
    TempDir registry;
    // What an earlier run left: a ZRLVolt file begins with its ident chunk's name.
    const std::string earlier = "ZAMTIKFFS" + std::string(15, ' ') + "the earlier output";
};

#endif  // ZRL2VOLT_TESTS_OUTPUT_RULES_FIXTURE_H_
