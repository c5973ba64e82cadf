// The tool run on broken recordings, registries and output paths: each run
// prints its exact lines, ends with status 1, and leaves every file the user
// had as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "block_values.h"
#include "driver_key.h"
#include "file.h"
#include "output_header.h"
#include "process_test.h"
#include "recording_format.h"
#include "recording_writer.h"
#include "registry_export.h"
#include "system_error.h"
#include "zrlvolt_bytes.h"

namespace {

const char kUserFile[] = "the user's notes\n";
// What an earlier run left: a ZRLVolt file begins with its ident chunk's name.
const std::string kEarlierOutput = "ZAMTIKFFS" + std::string(15, ' ') + "and the rest";

constexpr int32_t kChannels = 2;
constexpr size_t kSamples = 1000;
constexpr size_t kSectorBytes = 64;  // 12 samples a sector
constexpr size_t kSectors = 84;      // as many as 1000 samples take
constexpr uint64_t kLargeValues = 4200000;
static_assert(kLargeValues > uint64_t{512} * kBlockValues, "more than 512 blocks");
const char kDefaultOutput[] = "Dat.ZRL";
constexpr unsigned kNobody = 65534;

const char kFigures[] =
    "\n Cnannels          : 2\n Freq per Channell : 100.00\n Size in samples   : 0Ks"
    "\n Record Time       : 0.08 min.\n Size in sectors   : 84"
    "\n Start date        : 05-03-2024\n Start time        : 06:07:08"
    "\n Cycle mode        : NO";

// A damage done to the bytes of a good recording.
using Damage = std::function<void(std::string&)>;

template <typename T>
Damage Put(size_t offset, T value) {
    return [offset, value](std::string& bytes) { memcpy(&bytes[offset], &value, sizeof value); };
}

Damage CutTo(size_t size) {
    return [size](std::string& bytes) { bytes.resize(size); };
}

Damage Both(const Damage& first, const Damage& second) {
    return [first, second](std::string& bytes) {
        first(bytes);
        second(bytes);
    };
}

class BadInputTest : public ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        std::string error;
        ASSERT_TRUE(WriteRecording(Settings(), recording, &error)) << error;
        good = ReadFileBytes(recording);
        ASSERT_EQ(good.size(), kHeaderBytes + kSectors * kSectorBytes);
        WriteFileBytes(dir.File("Dat.ZRL"), kUserFile);
    }
    void UseDriver(const char* library) const { ProcessTest::UseDriver(BuildPath(library)); }
    void ExpectReplaced();
    bool ConvertLargeAs(const ChildSetup& setup, ProcessResult* result);

    // The lines of a run that did not find the driver, for `name`.
    static std::string DriverFailure(const std::string& name, const std::string& reason) {
        return ReasonText(name, reason) + AsConsoleOutput(OwnRegistryHintLine());
    }

    // The same about the output of `args`.
    static std::string OutputFailure(const std::vector<std::string>& args,
                                     const std::string& reason) {
        return ReasonText(args.size() > 1 ? args[1] : kDefaultOutput, reason);
    }

    // The same for a run that fails for its output, which says why.
    void ExpectSaveFailure(const std::vector<std::string>& args, const std::string& expected,
                           const std::string& reason) {
        const ProcessResult result = ExpectFailure(args, expected);
        EXPECT_EQ(result.errors, OutputFailure(args, reason));
    }

    std::string Summary() const { return SummaryText(recording, kFigures); }

    // A recording of the fixture's format holding `values` samples.
    std::string WriteRecordingOf(const std::string& name, uint64_t values) const {
        GeneratorSettings settings = Settings();
        settings.streamValues = values;
        settings.sectorSize = 65536;
        std::string path = dir.File(name);
        std::string error;
        EXPECT_TRUE(WriteRecording(settings, path, &error)) << error;
        return path;
    }

    // What a plain conversion of `path` writes, converted in a folder of its own.
    std::string Converted(const std::string& path) const {
        const TempDir elsewhere;
        RunProcess({ToolPath(), path, "out.zrl"}, elsewhere.path());
        return ReadFileBytes(elsewhere.File("out.zrl"));
    }

    static GeneratorSettings Settings() {
        GeneratorSettings settings;
        settings.channelCount = kChannels;
        settings.frequency = 100.0;
        settings.startTime = 133540924280000000ULL;  // 2024-03-05 06:07:08
        settings.streamValues = kSamples;
        settings.sectorSize = static_cast<uint32_t>(kSectorBytes);
        return settings;
    }

    std::string recording = dir.File("recording.zrl");
    std::string good;
    std::string large;  // ConvertLargeAs's recording
};

// The exit status of a POSIX shell's `command`.
int Shell(const std::string& command) {
    return RunProcess({"/bin/sh", "-c", command}).exitCode;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The driver's own tables hold the header's malformations; here, through a
// whole run, those they do not, beside the empty file they share.
TEST_F(BadInputTest, DamagedRecordingsAreRefused) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<const char*, Damage>> cases = {
        {"empty", CutTo(0)},
        {"cut inside the magic", CutTo(5)},
        {"cut inside the fields", CutTo(44)},
        {"cut inside a sector's counters", CutTo(kHeaderBytes + 8)},
        {"sector size 0", Put<uint32_t>(kSectorSizeOffset, 0)},
        {"sector size 30", Put<uint32_t>(kSectorSizeOffset, 30)},
        // One sector of that size fits the file: only the size rule refuses it.
        {"sector size above the limit",
         Both(Both(Put<uint32_t>(kSectorSizeOffset, kMaxSectorBytes + 4),
                   Put<uint32_t>(kSectorCountOffset, 1)),
              [](std::string& bytes) { bytes.resize(kHeaderBytes + kMaxSectorBytes + 4); })},
        {"sample count -2^63",
         Put<int64_t>(kSampleCountOffset, std::numeric_limits<int64_t>::min())},
        {"frequency -0", Put<double>(kFrequencyOffset, -0.0)},
        {"frequency -infinite", Put<double>(kFrequencyOffset, -kInfinity)},
        {"start time 2^64 - 1", Put<uint64_t>(kStartTimeOffset, ~uint64_t{0})},
    };
    UseDriver(QV918E_MODULE_PATH);
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        std::string bytes = good;
        damage(bytes);
        WriteFileBytes(recording, bytes);
        EXPECT_EQ(ExpectFailure({recording}, RefusedText(recording)).errors,
                  ReasonText(recording, "not a recording the driver accepts"));
    }
}

TEST_F(BadInputTest, PathsThatAreNoRecordingAreRefused) {
    UseDriver(QV918E_MODULE_PATH);
    MakeDirectory(dir.File("folder"));
    ExpectFailure({dir.File("folder")}, RefusedText(dir.File("folder")));
    ExpectFailure({dir.File("missing.zrl")}, RefusedText(dir.File("missing.zrl")));
    ExpectFailure({"missing.zrl"}, RefusedText("missing.zrl"));
    ExpectFailure({""}, RefusedText(""));
    // Away from the files compared: reading a pipe would wait for a writer.
    const TempDir pipes;
    if (MakeFifo(pipes.File("pipe"))) {
        ExpectFailure({pipes.File("pipe")}, RefusedText(pipes.File("pipe")));  // and does not wait
    }
}

TEST_F(BadInputTest, RecordingThatCannotBeReadIsRefused) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "needs a user whom file permissions bind, not root";
    }
    UseDriver(QV918E_MODULE_PATH);
    ASSERT_TRUE(SetPermissions(recording, 0));
    ExpectFailure({recording}, RefusedText(recording));
}

TEST_F(BadInputTest, RecordingCutShortDuringTheRunFailsTheCopy) {
    UseDriver(TRUNCATING_DRIVER);
    const FolderState before = Snapshot();
    const ProcessResult result = Run({recording, "out.zrl"});
    EXPECT_EQ(result.output,
              AsConsoleOutput(Summary() + RefusedText(recording) + kInvalidFileText));
    EXPECT_EQ(result.errors, ReasonText(recording, "the recording could not be read"));
    EXPECT_EQ(result.exitCode, 1);
    // The output was begun before the recording failed, with no value: nothing stays.
    EXPECT_FALSE(FileExists(dir.File("out.zrl")));
    FolderState after = Snapshot();
    EXPECT_EQ(after.erase("recording.zrl"), 1U);  // cut by the driver, not the tool
    FolderState expected = before;
    expected.erase("recording.zrl");
    EXPECT_EQ(after, expected);
}

// A recording that fails under the driver is never taken for one that
// ended: its output cannot be told to match, nor to be cut short.
TEST_F(BadInputTest, RecordingFailingDuringVerifyIsNoMatch) {
    std::string ring = good;
    Put<uint32_t>(kCycleModeOffset, 1)(ring);
    for (const auto& [driver, bytes] :
         {std::make_pair(TRUNCATING_DRIVER, good), std::make_pair(TRUNCATING_SCAN_DRIVER, ring)}) {
        SCOPED_TRACE(driver);
        WriteFileBytes(recording, bytes);
        UseDriver(QV918E_MODULE_PATH);
        ASSERT_EQ(Run({recording, "out.zrl"}).exitCode, 0);
        const std::string out = ReadFileBytes(dir.File("out.zrl"));
        UseDriver(driver);
        const ProcessResult result = Run({"--verify", recording, "out.zrl"});
        EXPECT_EQ(result.output, AsConsoleOutput("out.zrl: differs from " + recording +
                                                 ": the recording could not be read\n"));
        EXPECT_EQ(result.errors, AsConsoleOutput("zrl2volt: " + recording +
                                                 ": the recording could not be read\n"));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(ReadFileBytes(dir.File("out.zrl")), out);
    }
}

// The driver-not-found line, and on standard error why: the place looked
// at, or the library, with the reason ("": the system's own words).
TEST_F(BadInputTest, UnusableDriverRegistrationsAreReported) {
    const std::string driver = BuildPath(QV918E_MODULE_PATH);
    // The driver's own path, but 300 characters long: too long to be read.
    std::string longPath = driver;
    const size_t name = longPath.find_last_of("/\\");
    for (std::string padding = longPath.substr(name, 1) + "."; longPath.size() < 300;) {
        longPath.insert(name, padding);
    }
    const std::string place = RegistryName(registry);
    const std::string noFactory = BuildPath(FIXTURE_NO_FACTORY);
    const std::string nullDevice = BuildPath(FIXTURE_NULL_DEVICE);
    const struct {
        const char* what;
        std::function<void()> registration;
        std::string name;
        std::string reason;
    } cases[] = {
        {"a missing library", [&] { RegisterDriver(dir.File("QV918E.so"), registry); },
         dir.File("QV918E.so"), ""},
        {"a file that is no library", [&] { RegisterDriver(recording, registry); }, recording, ""},
        {"a library without StaticFactory", [&] { UseDriver(FIXTURE_NO_FACTORY); }, noFactory,
         "no StaticFactory"},
        {"a factory that makes no device", [&] { UseDriver(FIXTURE_NULL_DEVICE); }, nullDevice,
         "no IZRL device"},
        {"a path of 300 characters",
         [&] { RegisterDriverValue("QV918E", 1, longPath + '\0', registry); }, place,
         "\"path\" is longer than 255 characters"},
        {"REG_EXPAND_SZ", [&] { RegisterDriverValue("QV918E", 2, driver + '\0', registry); }, place,
         "\"path\" is not a string"},
        {"REG_DWORD",
         [&] { RegisterDriverValue("QV918E", 4, std::string("\1\0\0\0", 4), registry); }, place,
         "\"path\" is not a string"},
        {"the value on the key above", [&] { RegisterDriverValue("", 1, driver + '\0', registry); },
         place, "no key HKEY_LOCAL_MACHINE\\" ZRL2VOLT_QV918E_KEY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.registration();
        const std::string errors = ExpectFailure({recording}, kDriverNotFoundText).errors;
        if (c.reason.empty()) {
            const std::string line = "zrl2volt: " + c.name + ": ";
            EXPECT_EQ(errors.rfind(line, 0), 0U) << errors;
            EXPECT_EQ(errors.substr(errors.find('\n') + 1), AsConsoleOutput(OwnRegistryHintLine()))
                << errors;
        } else {
            EXPECT_EQ(errors, DriverFailure(c.name, c.reason));
        }
    }
    UnregisterDriver();
    EXPECT_EQ(ExpectFailure({recording}, kDriverNotFoundText).errors,
              AsConsoleOutput(UnregisteredFailure()));
}

// --info says why once, however many recordings needed the driver, and
// only when one did; --verify says it too.
TEST_F(BadInputTest, InfoAndVerifySayWhyTheDriverWasNotFound) {
    const ProcessResult info = Run({"--info", recording, recording});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_EQ(info.errors, AsConsoleOutput(UnregisteredFailure()));
    const ProcessResult missing = Run({"--info", dir.File("missing.zrl")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.errors, "");
    const ProcessResult verify = Run({"--verify", recording, "Dat.ZRL"});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_EQ(verify.errors.rfind(AsConsoleOutput(UnregisteredFailure()), 0), 0U) << verify.errors;
}

TEST_F(BadInputTest, UnreadableRegistryFilesSayWhy) {
    const std::string driver = BuildPath(QV918E_MODULE_PATH);
    // The registry reader's tables hold the files that are no export; here
    // one of them, as the run reports it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {DriverPathExport("REGEDIT5", driver), "cannot be read: not a registry export file"},
        {DriverPathExport(kRegedit4Header, driver).substr(0, 60),
         "no key HKEY_LOCAL_MACHINE\\" ZRL2VOLT_QV918E_KEY},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(bytes.substr(0, 20));
        if (!UseRegistryFile(bytes, registry)) {
            GTEST_SKIP() << "the registry is no file here";
        }
        EXPECT_EQ(ExpectFailure({recording}, kDriverNotFoundText).errors,
                  DriverFailure(RegistryName(registry), reason));
    }
    // A device that never ends is no registry either, and read no further
    // than a line.
    if (FileExists("/dev/zero")) {
        SCOPED_TRACE("/dev/zero");
        SetEnvironment("ZRL2VOLT_REGISTRY", "/dev/zero");
        EXPECT_EQ(ExpectFailure({recording}, kDriverNotFoundText).errors,
                  DriverFailure("/dev/zero", "cannot be read: a line is longer than 1 MiB"));
    }
    // The same entry in UTF-16 as regedit writes it is read.
    UseRegistryFile(Utf16Export(DriverPathExport(kRegedit5Header, driver), false), registry);
    EXPECT_EQ(Run({recording, "out.zrl"}).exitCode, 0);
}

// What another user may plant beside a copy of the tool in a folder that
// everyone may write, as the system's temporary folder: a registry file, or
// a library that a trusted registry file names. Neither is run: the library
// would leave a mark as it is loaded.
class PlantedDriverTest : public BadInputTest {
protected:
    void SetUp() override {
        BadInputTest::SetUp();
        if (!HasPosixModes()) {
            GTEST_SKIP() << "no registry file beside the executable here";
        }
        // Modes of their own, whatever the umask: the tree is trusted as it stands.
        ASSERT_TRUE(SetPermissions(planted.path(), 0755));
        MakeDirectory(sticky);
        ASSERT_TRUE(SetPermissions(sticky, 01777));
        for (const char* folder : {"x", "etc", "etc/zrl2volt", "lib"}) {
            MakeDirectory(Path(folder));
            ASSERT_TRUE(SetPermissions(Path(folder), 0755));
        }
        CopyFileTo(ToolPath(), Path("x/zrl2volt"));
        SetEnvironment("ZRL2VOLT_REGISTRY", nullptr);
        SetEnvironment("ZRL2VOLT_TEST_MARK", mark.c_str());
    }
    void TearDown() override {
        SetEnvironment("ZRL2VOLT_TEST_MARK", nullptr);
        BadInputTest::TearDown();
    }

    std::string Path(const std::string& name) const { return sticky + "/" + name; }

    // Names `library` in the registry file beside the copied tool.
    void Plant(const char* library, const std::string& named) const {
        CopyFileTo(BuildPath(library), Path("lib/QV918E.so"));
        WriteFileBytes(Path("etc/zrl2volt/registry.reg"), DriverPathExport(kRegedit4Header, named));
        EXPECT_TRUE(SetPermissions(Path("lib/QV918E.so"), 0755));
        EXPECT_TRUE(SetPermissions(Path("etc/zrl2volt/registry.reg"), 0644));
    }

    ProcessResult RunCopy() const {
        return RunProcess({Path("x/zrl2volt"), recording, "out.zrl"}, dir.path());
    }

    void ExpectNotRun(const std::string& errors) const {
        const ProcessResult result = RunCopy();
        EXPECT_EQ(result.output,
                  AsConsoleOutput(std::string(kDriverNotFoundText) + kInvalidFileText));
        EXPECT_NE(result.errors.find(errors), std::string::npos) << result.errors;
        EXPECT_FALSE(FileExists(mark));
    }

    TempDir planted;
    std::string sticky = planted.File("sticky");
    std::string mark = planted.File("mark");
    std::string beside = Path("x/../etc/zrl2volt/registry.reg");
};

TEST_F(PlantedDriverTest, TheMarkShowsALoadedLibrary) {
    Plant(MARKING_LIBRARY, Path("lib/QV918E.so"));
    SetEnvironment("ZRL2VOLT_REGISTRY", Path("etc/zrl2volt/registry.reg").c_str());
    EXPECT_EQ(RunCopy().errors, DriverFailure(Path("lib/QV918E.so"), "no StaticFactory"));
    EXPECT_TRUE(FileExists(mark));
}

TEST_F(PlantedDriverTest, ARegistryFileOfAnotherUserIsPassedOver) {
    if (PermissionsApply()) {
        GTEST_SKIP() << "needs root, to give files to another user";
    }
    Plant(MARKING_LIBRARY, Path("lib/QV918E.so"));
    for (const char* name :
         {"etc", "etc/zrl2volt", "etc/zrl2volt/registry.reg", "lib", "lib/QV918E.so"}) {
        ASSERT_TRUE(SetOwner(Path(name), kNobody));
    }
    ExpectNotRun(ReasonText(
        beside, "not trusted: " + Path("etc/zrl2volt/registry.reg") + " is owned by nobody"));
}

TEST_F(PlantedDriverTest, ALibraryInAFolderOthersCanWriteIsNotLoaded) {
    Plant(MARKING_LIBRARY, "../../lib/QV918E.so");
    ASSERT_TRUE(SetPermissions(Path("lib"), 0777));
    ExpectNotRun(ReasonText(
        Path("etc/zrl2volt/../../lib/QV918E.so"),
        "not trusted: " + Path("lib") + " is writable by others (chmod o-w " + Path("lib") + ")"));
}

// A trusted library that an ACL lets another user write is not loaded.
TEST_F(PlantedDriverTest, ALibraryOthersMayWriteThroughItsAclIsNotLoaded) {
    Plant(MARKING_LIBRARY, Path("lib/QV918E.so"));
    SetEnvironment("ZRL2VOLT_REGISTRY", nullptr);
    const std::string library = Path("lib/QV918E.so");
    if (Shell("setfacl -m u:nobody:rw '" + library + "'") != 0) {
        GTEST_SKIP() << "no setfacl (Debian's acl), or no ACLs on this file system";
    }
    ExpectNotRun(ReasonText(
        library, "not trusted: " + library +
                     " is writable by user nobody through its ACL (setfacl -b " + library + ")"));
}

// Nor one whose group has a member besides the trusted owners, who could
// replace it.
TEST_F(PlantedDriverTest, ALibraryWritableByAGroupWithAnotherMemberIsNotLoaded) {
    if (PermissionsApply()) {
        GTEST_SKIP() << "needs root, to make a group";
    }
    Plant(MARKING_LIBRARY, Path("lib/QV918E.so"));
    const std::string library = Path("lib/QV918E.so");
    const std::string group = "zrlg" + std::to_string(getpid());
    ASSERT_EQ(Shell("groupadd -U nobody " + group), 0);
    const bool given =
        Shell("chgrp " + group + " '" + library + "'") == 0 && SetPermissions(library, 0775);
    if (given) {
        ExpectNotRun(ReasonText(library, "not trusted: " + library + " is writable by group " +
                                             group + " (chmod g-w " + library + ")"));
    }
    Shell("groupdel " + group);
    EXPECT_TRUE(given);
}

// A set-user-ID copy of the tool, run by another user who sets its
// environment, refuses before it reads any of it.
TEST_F(PlantedDriverTest, ASetUserIdCopyRefusesToRun) {
    if (PermissionsApply()) {
        GTEST_SKIP() << "needs root, to make a set-user-ID-root copy";
    }
    // Where the other user may enter, on a file system that honours the bit.
    const TempDir reachable;
    const std::string tool = reachable.File("zrl2volt");
    CopyFileTo(BuildPath(ZRL2VOLT_TOOL), tool);
    ASSERT_TRUE(SetPermissions(reachable.path(), 0755));
    ASSERT_TRUE(SetPermissions(tool, 04755));
    if (Shell("findmnt -n -o OPTIONS -T '" + tool + "' | grep -q nosuid") == 0) {
        GTEST_SKIP() << "set-user-ID is not honoured here";
    }
    Plant(MARKING_LIBRARY, Path("lib/QV918E.so"));
    SetEnvironment("ZRL2VOLT_REGISTRY", Path("etc/zrl2volt/registry.reg").c_str());
    ChildSetup setup;
    setup.userId = kNobody;
    ProcessResult result;
    ASSERT_TRUE(RunProcessWith({tool, recording, "out.zrl"}, "/", setup, &result));
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "zrl2volt: refuses to run with set-user-ID or set-group-ID rights\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(FileExists(mark));
}

// The HDF5 module where a copy of the tool looks for it, from its own
// folder: loaded by the runs that write or read HDF5 alone, and only from
// where no other user can write, as the driver's library.
class PlantedHdf5ModuleTest : public PlantedDriverTest {
protected:
    void SetUp() override {
        PlantedDriverTest::SetUp();
        if (std::string(HDF5_MODULE).empty() || ZRL2VOLT_HDF5_MODULE[0] == '/') {
            GTEST_SKIP() << "this build has no HDF5 module beside the tool";
        }
        const std::string folder = module.substr(0, module.rfind('/'));
        ASSERT_EQ(Shell("mkdir -p '" + folder + "'"), 0);
        // Up to the planted tree, whatever the umask made of them.
        for (std::string up = folder; up.size() > sticky.size(); up.erase(up.rfind('/'))) {
            ASSERT_TRUE(SetPermissions(up, 0755));
        }
        UseDriver(QV918E_MODULE_PATH);
    }

    void PlantModule(const char* library) const {
        CopyFileTo(BuildPath(library), module);
        EXPECT_TRUE(SetPermissions(module, 0755));
    }

    ProcessResult RunCopyWith(const std::vector<std::string>& args, bool libraries = false) const {
        std::vector<std::string> line = {Path("x/zrl2volt")};
        line.insert(line.end(), args.begin(), args.end());
        SetEnvironment("LD_DEBUG", libraries ? "libs" : nullptr);
        ProcessResult result = RunProcess(line, dir.path());
        SetEnvironment("LD_DEBUG", nullptr);
        return result;
    }

    // As the copy finds it: from its folder, links not followed.
    std::string module = Path("x/" ZRL2VOLT_HDF5_MODULE);
};

// Under the loader's own account of what it loads, too: not even the HDF5
// library comes in with the tool.
TEST_F(PlantedHdf5ModuleTest, OnlyARunThatWritesOrReadsHdf5LoadsTheModule) {
    PlantModule(MARKING_LIBRARY);
    const std::vector<std::vector<std::string>> others = {
        {recording, "out.zrl"}, {"--to", "csv", recording, "out.csv"}, {"--info", "out.zrl"}};
    for (const std::vector<std::string>& args : others) {
        const ProcessResult result = RunCopyWith(args, true);
        EXPECT_EQ(result.exitCode, 0) << args[0] << result.errors;
        EXPECT_EQ(result.errors.find("libhdf5"), std::string::npos) << args[0];
        EXPECT_EQ(result.errors.find("zrl2volt-hdf5"), std::string::npos) << args[0];
        EXPECT_FALSE(FileExists(mark)) << args[0];
    }
    const ProcessResult hdf5 = RunCopyWith({"--to", "hdf5", recording, "out.h5"});
    EXPECT_EQ(hdf5.errors, ReasonText("--to hdf5", std::filesystem::canonical(module).string() +
                                                       ": no zrl2volt_hdf5_functions"));
    EXPECT_EQ(hdf5.exitCode, 2);
    EXPECT_TRUE(FileExists(mark));
}

TEST_F(PlantedHdf5ModuleTest, TheModuleBesideTheToolWritesAndReadsHdf5) {
    PlantModule(HDF5_MODULE);
    const ProcessResult written = RunCopyWith({"--to", "hdf5", recording, "out.h5"}, true);
    EXPECT_EQ(written.exitCode, 0) << written.errors;
    EXPECT_NE(written.errors.find("libhdf5"), std::string::npos);
    const ProcessResult read = RunCopyWith({"--info", "out.h5"});
    EXPECT_EQ(read.exitCode, 0) << read.errors;
    EXPECT_NE(read.output.find("type: hdf5"), std::string::npos) << read.output;
}

// Neither a module that another user could have put there nor a missing
// one is run; the export says why, and writes nothing.
TEST_F(PlantedHdf5ModuleTest, AModuleOthersCanWriteOrNoneFailsTheExport) {
    const std::string folder = module.substr(0, module.rfind('/'));
    const std::string resolvedFolder = std::filesystem::canonical(folder).string();
    PlantModule(MARKING_LIBRARY);
    ASSERT_TRUE(SetPermissions(folder, 0777));
    const std::string untrusted = "not trusted: " + resolvedFolder +
                                  " is writable by others (chmod o-w " + resolvedFolder + ")";
    const FolderState before = Snapshot();
    ProcessResult result = RunCopyWith({"--to", "hdf5", recording, "out.h5"});
    EXPECT_EQ(result.errors, ReasonText("--to hdf5", module + ": " + untrusted));
    EXPECT_EQ(result.exitCode, 2);
    ASSERT_TRUE(SetPermissions(folder, 0755));
    ASSERT_EQ(remove(module.c_str()), 0);
    result = RunCopyWith({"--to", "hdf5", recording, "out.h5"});
    EXPECT_EQ(result.errors, ReasonText("--to hdf5", module + ": no such file"));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(FileExists(mark));
    EXPECT_EQ(Snapshot(), before);
}

// A relative registry file from a folder whose path is too long to resolve
// names a bare library name: it fails with its reason, and the name is never
// given to the system to look for along LD_LIBRARY_PATH.
TEST_F(PlantedDriverTest, ALibraryPathThatCannotBeMadeAbsoluteIsNotLoaded) {
    Plant(MARKING_LIBRARY, "QV918E.so");
    const std::string folder(200, 'd');
    std::string script = "cd '" + planted.path() + "' && for i in $(seq 25); do mkdir " + folder +
                         " && cd -P " + folder + " || exit 9; done && cp '" +
                         Path("etc/zrl2volt/registry.reg") + "' registry.reg && cp '" +
                         Path("lib/QV918E.so") + "' QV918E.so && ZRL2VOLT_REGISTRY=registry.reg " +
                         "LD_LIBRARY_PATH=. exec '" + BuildPath(ZRL2VOLT_TOOL) + "' '" + recording +
                         "' out.zrl";
    const ProcessResult result = RunProcess({"/bin/sh", "-c", script});
    Shell("rm -rf '" + planted.File(folder) + "'");
    EXPECT_EQ(result.output, AsConsoleOutput(std::string(kDriverNotFoundText) + kInvalidFileText));
    EXPECT_EQ(result.errors, DriverFailure("registry.reg", "cannot be read: File name too long"));
    EXPECT_FALSE(FileExists(mark));
}

// The build tree's tool finds the driver built beside it with nothing set,
// through the registry file the build writes where the tool looks first.
TEST_F(PlantedDriverTest, TheBuildTreesToolFindsItsOwnDriver) {
    const ProcessResult result = Run({recording, "out.zrl"});
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_EQ(result.errors, "");
}

// The same tree with nothing planted converts, and says nothing on standard error.
TEST_F(PlantedDriverTest, ATrustedTreeConverts) {
    Plant(QV918E_MODULE_PATH, "../../lib/QV918E.so");
    const ProcessResult result = RunCopy();
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_EQ(result.errors, "");
}

TEST_F(BadInputTest, OutputsThatCannotBeWrittenFailTheCopy) {
    UseDriver(QV918E_MODULE_PATH);
    MakeDirectory(dir.File("folder"));
    const std::string couldNotCreate = Summary() + SaveProgressText(0) + kSaveErrorText;
    const std::string missingFolder = SystemErrorText(ErrorCodes().missingFolder);
    const std::string folder = SystemErrorText(ErrorCodes().folderAsFile);
    ExpectSaveFailure({recording, dir.File("missing/out.zrl")}, couldNotCreate, missingFolder);
    ExpectSaveFailure({recording, dir.File("folder")}, couldNotCreate, folder);
    ExpectSaveFailure({recording, "folder"}, couldNotCreate, folder);
    if (!AlwaysFullDevice().empty()) {
        // Its header cannot be written: nothing of the recording is read.
        ExpectSaveFailure({recording, AlwaysFullDevice()}, Summary() + kSaveErrorText,
                          SystemErrorText(ErrorCodes().diskFull));
    }
}

// Root writes into any directory whatever its mode; /proc takes no new file
// from anyone.
TEST_F(BadInputTest, ReadOnlyDirectoryFailsTheCopy) {
    UseDriver(QV918E_MODULE_PATH);
    std::string output = "/proc/zrl2volt.zrl";
    if (PermissionsApply()) {
        MakeDirectory(dir.File("locked"));
        output = dir.File("locked/out.zrl");
        ASSERT_TRUE(SetPermissions(dir.File("locked"), 0555));
    } else if (!SetPermissions(dir.path(), 0700) || !FileExists("/proc/self")) {
        GTEST_SKIP() << "no directory here refuses new files";  // modes mean nothing here
    }
    ExpectSaveFailure({recording, output}, Summary() + SaveProgressText(0) + kSaveErrorText,
                      SystemErrorText(PermissionsApply() ? ErrorCodes().accessDenied : ENOENT));
    EXPECT_FALSE(FileExists(output));
}

TEST_F(BadInputTest, OutputNamingTheRecordingLeavesItWhole) {
    UseDriver(QV918E_MODULE_PATH);
    MakeHardLink(recording, dir.File("hard link.zrl"));
    MakeDirectory(dir.File("folder"));
    std::vector<std::string> outputs = {recording, "recording.zrl", "./recording.zrl",
                                        dir.File("folder/../recording.zrl"),
                                        dir.File("hard link.zrl")};
    if (MakeSymbolicLink(recording, dir.File("symbolic link.zrl"))) {
        outputs.push_back(dir.File("symbolic link.zrl"));
        outputs.push_back("symbolic link.zrl");
    }
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        ExpectSaveFailure({recording, output}, Summary() + kSaveErrorText, "the recording itself");
        EXPECT_EQ(ReadFileBytes(recording), good);
    }
    // Named relatively, the recording is the one protected.
    const ProcessResult result = Run({"recording.zrl", recording});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, OutputFailure({"", recording}, "the recording itself"));
    EXPECT_EQ(ReadFileBytes(recording), good);
}

// An earlier output longer than the new one leaves none of its tail behind.
TEST_F(BadInputTest, EarlierOutputOrEmptyFileIsReplaced) {
    UseDriver(QV918E_MODULE_PATH);
    const std::string longer = ZrlvoltHeaderBytes(2, 50.0) + std::string(100000, 'o');
    for (const std::string& earlier : {kEarlierOutput, std::string(), longer}) {
        SCOPED_TRACE(earlier.size());
        WriteFileBytes(dir.File("Dat.ZRL"), earlier);
        ExpectReplaced();
    }
}

void BadInputTest::ExpectReplaced() {
    const ProcessResult result = Run({recording});
    EXPECT_EQ(result.output, AsConsoleOutput(Summary() + SaveProgressText(0) + kSavedText));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_TRUE(ReadFileBytes(dir.File("Dat.ZRL")) ==
                ZrlvoltHeaderBytes(kChannels, 100.0) + RampSampleBytes(0, kSamples));
    EXPECT_EQ(ReadFileBytes(recording), good);
}

// What a user meets by accident: a wildcard, a typo, a scheduler's closed
// streams, a console that goes away, a full disk, a size limit, a second
// run. None of them may cost a file, nor end in a success that is none.

TEST_F(BadInputTest, OutputThatIsNoZrlvoltFileIsLeftAlone) {
    UseDriver(QV918E_MODULE_PATH);
    // zrl2volt *.zrl with a.zrl and b.zrl there: the shell makes b.zrl the output.
    CopyFileTo(recording, dir.File("b.zrl"));
    WriteFileBytes(dir.File("notes.txt"), "my notes\n");
    WriteFileBytes(dir.File("one byte"), "Z");
    for (const char* output : {"b.zrl", "notes.txt", "Dat.ZRL", "one byte"}) {
        SCOPED_TRACE(output);
        ExpectSaveFailure({recording, output}, Summary() + kSaveErrorText,
                          "not a ZRLVolt file; left as it is");
    }
}

TEST_F(BadInputTest, OutputNamingTheLoadedDriverLeavesItWhole) {
    const std::string module = BuildPath(QV918E_MODULE_PATH);
    const std::string library = dir.File(module.substr(module.find_last_of("/\\") + 1));
    CopyFileTo(module, library);
    RegisterDriver(library, registry);
    ExpectSaveFailure({recording, library}, Summary() + kSaveErrorText,
                      "the QV918E driver library");
}

// The other run is stood in for by the tool's own open and lock.
TEST_F(BadInputTest, OutputThatAnotherRunWritesIsLeftWhole) {
    UseDriver(QV918E_MODULE_PATH);
    const std::string output = dir.File("Dat.ZRL");
    WriteFileBytes(output, kEarlierOutput);
    const FolderState before = Snapshot();
    OpenRefusal refusal = OpenRefusal::kNone;
    const OutputHandle other = OpenOutputFile(output.c_str(), &refusal);
    ASSERT_NE(other, kNoFile);
    ASSERT_TRUE(LockForThisRun(other));
    const ProcessResult result = Run({recording});
    CloseFile(other);
    EXPECT_EQ(result.output, AsConsoleOutput(Summary() + kSaveErrorText + kInvalidFileText));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, OutputFailure({recording}, "being written by another run"));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(BadInputTest, EmptyRecordingOntoAFullDiskIsNoSuccess) {
    if (AlwaysFullDevice().empty()) {
        GTEST_SKIP() << "no always-full device here";
    }
    UseDriver(QV918E_MODULE_PATH);
    const std::string empty = WriteRecordingOf("empty.zrl", 0);
    const ProcessResult result = Run({empty, AlwaysFullDevice()});
    EXPECT_TRUE(
        EndsWith(result.output, AsConsoleOutput(std::string(kSaveErrorText) + kInvalidFileText)))
        << result.output;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              OutputFailure({empty, AlwaysFullDevice()}, SystemErrorText(ErrorCodes().diskFull)));
}

TEST_F(BadInputTest, NullDeviceTakesTheOutputAndKeepsItsTimes) {
    const std::string device = "/dev/null";
    if (!FileExists(device)) {
        GTEST_SKIP() << "no null device by that name here";
    }
    UseDriver(QV918E_MODULE_PATH);
    const FileTimes before = GetFileTimes(device);
    const ProcessResult result = Run({recording, device});
    EXPECT_TRUE(EndsWith(result.output, AsConsoleOutput(kSavedText))) << result.output;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(GetFileTimes(device).lastWrite, before.lastWrite);
    EXPECT_EQ(GetFileTimes(device).lastAccess, before.lastAccess);
}

TEST_F(BadInputTest, PipeTakesTheOutputAsAStream) {
    const TempDir pipes;  // away from the files compared
    const std::string pipe = pipes.File("pipe");
    if (!MakeFifo(pipe)) {
        GTEST_SKIP() << "no named pipes here";
    }
    UseDriver(QV918E_MODULE_PATH);
    std::string streamed;
    std::thread reader([&] { streamed = ReadFileBytes(pipe); });
    const FolderState before = Snapshot();
    const ProcessResult result = Run({recording, pipe});
    ReleasePipeReader(pipe);
    reader.join();
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(streamed, Converted(recording));
}

// Outputs that the run must not write into, whatever they are: they are
// refused before a byte is written, and say so.
TEST_F(BadInputTest, OutputThatIsTheRunsOwnConsoleIsRefused) {
    UseDriver(QV918E_MODULE_PATH);
    const std::string refused = Summary() + kSaveErrorText + kInvalidFileText;
    // zrl2volt rec.zrl out.bin > out.bin, and the same through /dev/stdout.
    const auto expectIntoStandardOutput = [&](const char* output) {
        SCOPED_TRACE(output);
        ChildSetup setup;
        setup.outputFile = dir.File("out.bin");
        WriteFileBytes(setup.outputFile, "");
        const FolderState before = Snapshot();
        const ProcessResult result = RunWith({recording, output}, setup);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.errors,
                  OutputFailure({recording, output}, "the standard output of this run"));
        FolderState after = Snapshot();
        EXPECT_EQ(after["out.bin"].bytes, AsConsoleOutput(refused));  // the console's text alone
        after["out.bin"] = before.at("out.bin");
        EXPECT_EQ(after, before);
    };
    expectIntoStandardOutput("out.bin");
    if (!FileExists("/dev/stdout") || !FileExists("/dev/stderr")) {
        GTEST_SKIP() << "no /dev/stdout and /dev/stderr here";
    }
    expectIntoStandardOutput("/dev/stdout");
    // zrl2volt rec.zrl /dev/stdout | next-tool
    for (const auto& [stream, reason] :
         {std::pair<const char*, const char*>{"/dev/stdout", "the standard output of this run"},
          {"/dev/stderr", "the standard error of this run"}}) {
        SCOPED_TRACE(stream);
        ExpectSaveFailure({recording, stream}, Summary() + kSaveErrorText, reason);
    }
}

TEST_F(BadInputTest, TerminalAndDiskOutputsAreRefused) {
    UseDriver(QV918E_MODULE_PATH);
    const Terminal terminal;
    if (!terminal.path().empty()) {
        ExpectSaveFailure({recording, terminal.path()}, Summary() + kSaveErrorText, "a terminal");
        EXPECT_EQ(terminal.Unread(), "");
    }
    // A typo for a disk, as root: the disk's start would be overwritten.
    const TempDir devices;  // away from the files compared, which are read
    const std::string disk = devices.File("loop");
    if (!MakeBlockDevice(disk)) {
        GTEST_SKIP() << "no block device can be made here";
    }
    ExpectSaveFailure({recording, disk}, Summary() + kSaveErrorText, "a block device");
}

// The null device is a stream wherever standard output goes, even into it.
TEST_F(BadInputTest, NullDeviceTakesTheOutputWhenItIsStandardOutputToo) {
    UseDriver(QV918E_MODULE_PATH);
    ChildSetup setup;
    setup.outputFile = NullDevice();
    const FolderState before = Snapshot();
    const ProcessResult result = RunWith({recording, NullDevice()}, setup);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(Snapshot(), before);
}

// A shared folder: the output is writable by the group, but only its owner
// may set its times, and its start time is the one the format has.
TEST_F(BadInputTest, OutputWhoseTimesCannotBeSetIsLeftAsItWas) {
    constexpr uint32_t kNobody = 65534;
    const std::string output = dir.File("shared.zrl");
    WriteFileBytes(output, kEarlierOutput);
    if (!GiveToGroup(output, kNobody)) {
        GTEST_SKIP() << "no file can be shared with another user here";
    }
    // The tool and its driver where the other user can run them: the build
    // tree may lie in a folder that only its owner may enter.
    const TempDir reachable;
    const std::string tool = reachable.File("zrl2volt");
    const std::string driver = reachable.File("QV918E.so");
    CopyFileTo(ToolPath(), tool);
    CopyFileTo(BuildPath(QV918E_MODULE_PATH), driver);
    for (const std::string& path : {reachable.path(), tool, driver, dir.path(), registry.path()}) {
        ASSERT_TRUE(SetPermissions(path, 0755)) << path;
    }
    RegisterDriver(driver, registry);
    for (const std::string& path : {recording, RegistryName(registry)}) {
        ASSERT_TRUE(SetPermissions(path, 0644)) << path;
    }
    ChildSetup setup;
    setup.userId = kNobody;
    const FolderState before = Snapshot();
    const FileTimes times = GetFileTimes(output);
    const ProcessResult result = RunWith({recording, output}, setup, tool);
    EXPECT_EQ(result.output, AsConsoleOutput(Summary() + kSaveErrorText + kInvalidFileText));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              OutputFailure({recording, output},
                            "its times cannot be set: " + SystemErrorText(ErrorCodes().notOwner)));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(GetFileTimes(output).lastWrite, times.lastWrite);
}

// A start the file system cannot hold is clamped without a word: the run
// fails, and keeps the data it wrote beside the output's name.
TEST_F(BadInputTest, StartTimeTheFileSystemCannotKeepFailsTheRun) {
    if (KeepsAnyFileTime(dir.path())) {
        GTEST_SKIP() << "this file system keeps any time";
    }
    UseDriver(QV918E_MODULE_PATH);
    GeneratorSettings settings = Settings();
    settings.startTime = 31241376000000000ULL;  // 1700-01-01
    std::string error;
    ASSERT_TRUE(WriteRecording(settings, recording, &error)) << error;
    const ProcessResult result = Run({recording, "out.zrl"});
    EXPECT_TRUE(EndsWith(result.output, AsConsoleOutput(std::string(SaveProgressText(0)) +
                                                        kSaveErrorText + kInvalidFileText)))
        << result.output;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              OutputFailure({recording, "out.zrl"}, "the file system kept another time; the " +
                                                        std::to_string(kSamples) +
                                                        " values are in out.zrl.part"));
    EXPECT_FALSE(FileExists(dir.File("out.zrl")));
    EXPECT_EQ(ReadFileBytes(dir.File("out.zrl.part")).size(), kOutputHeaderSize + kSamples * 4);
}

// A large recording converted into out.zrl by a child started so; its
// progress lines overflow the console's buffer mid-copy. False where the
// platform starts no child so.
bool BadInputTest::ConvertLargeAs(const ChildSetup& setup, ProcessResult* result) {
    UseDriver(QV918E_MODULE_PATH);
    large = WriteRecordingOf("large.zrl", kLargeValues);
    return RunProcessWith({ToolPath(), large, "out.zrl"}, dir.path(), setup, result);
}

TEST_F(BadInputTest, ClosedStandardStreamsTakeNoneOfTheOutput) {
    ChildSetup setup;
    setup.standardStreamsClosed = true;
    ProcessResult result;
    if (!ConvertLargeAs(setup, &result)) {
        GTEST_SKIP() << "no child with closed streams here";
    }
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(ReadFileBytes(dir.File("out.zrl")) == Converted(large));
}

TEST_F(BadInputTest, ConsoleThatWentAwayDoesNotStopTheConversion) {
    ChildSetup setup;
    setup.outputUnread = true;
    ProcessResult result;
    if (!ConvertLargeAs(setup, &result)) {
        GTEST_SKIP() << "no unread pipes here";
    }
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir.File("out.zrl")).size(), kOutputHeaderSize + kLargeValues * 4);
}

// A report is what it prints: one that a full disk or a closed pipe did not
// take is a failure, unlike a conversion's lines.
TEST_F(BadInputTest, ReportsThatStandardOutputDidNotTakeFail) {
    UseDriver(QV918E_MODULE_PATH);
    ASSERT_EQ(Run({recording, "out.zrl"}).exitCode, 0);
    const std::vector<std::vector<std::string>> reports = {{"--info", recording, "out.zrl"},
                                                           {"--verify", recording, "out.zrl"},
                                                           {"--version"},
                                                           {"--help"}};
    std::vector<std::pair<ChildSetup, std::string>> outputs;
    if (!AlwaysFullDevice().empty()) {
        ChildSetup full;
        full.outputFile = AlwaysFullDevice();
        outputs.emplace_back(full, "No space left on device");
    }
    ChildSetup closed;
    closed.outputUnread = true;
    outputs.emplace_back(closed, "Broken pipe");
    for (const auto& [setup, reason] : outputs) {
        for (std::vector<std::string> args : reports) {
            SCOPED_TRACE(args[0] + ", " + reason);
            args.insert(args.begin(), ToolPath());
            const FolderState before = Snapshot();
            ProcessResult result;
            if (!RunProcessWith(args, dir.path(), setup, &result)) {
                GTEST_SKIP() << "no child with another standard output here";
            }
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.errors, "zrl2volt: standard output: " + reason + "\n");
            EXPECT_EQ(Snapshot(), before);
        }
    }
}

TEST_F(BadInputTest, FileSizeLimitFailsTheWrite) {
    ChildSetup setup;
    setup.fileSizeLimit = 50000;  // the header and one block of 32 KiB
    ProcessResult result;
    if (!ConvertLargeAs(setup, &result)) {
        GTEST_SKIP() << "no file size limits here";
    }
    EXPECT_TRUE(EndsWith(result.output,
                         std::string("\r Save = 8 Ks.      ") + kSaveErrorText + kInvalidFileText))
        << result.output;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              OutputFailure({large, "out.zrl"}, SystemErrorText(ErrorCodes().fileTooLarge)));
}

// A name the system's 8-bit code page cannot hold: Windows would "best-fit"
// it to another file's name. Where names are bytes it is a name like any.
TEST_F(BadInputTest, NamesOfLookAlikeLettersNeverReachAnotherFile) {
    UseDriver(QV918E_MODULE_PATH);
    WriteFileBytes(dir.File("precious.txt"), "the user's precious notes");
    const std::string fullwidth = "\xef\xbd\x90recious.txt";  // a fullwidth p
    const FolderState before = Snapshot();
    const ProcessResult asOutput = Run({recording, fullwidth});
    if (asOutput.exitCode != 0) {
        EXPECT_EQ(asOutput.output, AsConsoleOutput(std::string(kSaveErrorText) + kInvalidFileText));
        EXPECT_EQ(asOutput.exitCode, 1);
        EXPECT_EQ(Snapshot(), before);
    } else {
        EXPECT_EQ(ReadFileBytes(dir.File(fullwidth)), Converted(recording));
    }
    const ProcessResult asInput =
        Run({"\xef\xbd\x92"
             "ecording.zrl",
             "out.zrl"});  // a fullwidth r
    EXPECT_TRUE(EndsWith(asInput.output, AsConsoleOutput(kInvalidFileText))) << asInput.output;
    EXPECT_EQ(asInput.exitCode, 1);
    EXPECT_EQ(ReadFileBytes(dir.File("precious.txt")), "the user's precious notes");
    EXPECT_EQ(ReadFileBytes(recording), good);
    EXPECT_FALSE(FileExists(dir.File("out.zrl")));
}

// The scan ends on a read error as on its end; the error stays, so the copy
// that follows fails instead of starting at the wrong sector.
TEST_F(BadInputTest, RecordingFailingDuringTheScanFailsTheCopy) {
    std::string ring = good;
    Put<uint32_t>(kCycleModeOffset, 1)(ring);  // cycle mode: the tool scans the sector records
    WriteFileBytes(recording, ring);
    UseDriver(TRUNCATING_SCAN_DRIVER);
    const ProcessResult result = Run({recording, "out.zrl"});
    std::string summary = Summary();
    summary.replace(summary.find(": NO"), 4, ": YES");
    EXPECT_EQ(
        result.output,
        AsConsoleOutput(summary + "\n First sector Found! Sector = 0, 9223372036854775807 \n" +
                        RefusedText(recording) + kInvalidFileText));
    EXPECT_EQ(result.errors, ReasonText(recording, "the recording could not be read"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(FileExists(dir.File("out.zrl")));  // begun, with no value
    EXPECT_EQ(ReadFileBytes(recording), ring);      // whole again, as the driver left it
}

}  // namespace
