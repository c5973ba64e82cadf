/*
 * Exercises a DriverLoader against real libraries on disk: a test copies a fixture driver into its
 * temporary directory, registers the path, asks for a device or symbol, then inspects the loader's
 * `module`, `symbol` and `failures`. Whether a library is loaded is asked of the process through
 * IsLibraryLoaded, so distinct copies let one library be told from another. The driver
 * registration and the current directory outlive a single loader, and the fixture therefore resets
 * both around a test. Loading and releasing are separate steps: a library stays in the process
 * until Release or a later lookup lets it go.
 */
#include "driver_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "current_directory.h"
#include "device_interface.h"
#include "dynamic_library.h"
#include "test_support.h"

namespace {

class DriverLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        // Clears a registration left behind by an earlier run that never reached its TearDown.
        UnregisterDriver();
        driver = BuildPath(FIXTURE_DRIVER);
    }
    void TearDown() override {
        // Runs before `dir` is destroyed. A directory that is still the current one cannot be
        // removed on Windows, so the tests that move into `dir` have to be moved out first.
        ChangeDirectory(startDirectory);
        UnregisterDriver();
    }

    // A copy of the fixture driver at `path`, so that its being loaded can be told apart.
    std::string CopyDriver(const std::string& path) {
        CopyFileTo(driver, path);
        return path;
    }

    TempDir dir;
    std::string driver;
    // Read while the fixture is constructed, before a test body can change directory.
    std::string startDirectory = CurrentDirectory();
};

TEST_F(DriverLoaderTest, CreatesTheDeviceOfTheRegisteredLibrary) {
    const std::string library = CopyDriver(dir.File("registered.lib"));
    RegisterDriver(library, dir);
    DriverLoader loader;
    void* device = loader.CreateDevice("QV918E", "IZRL", 0);
    EXPECT_NE(device, nullptr);
    EXPECT_NE(loader.symbol, nullptr);
    EXPECT_TRUE(IsLibraryLoaded(library));
    loader.Release();
    EXPECT_EQ(loader.module, nullptr);
    EXPECT_EQ(loader.symbol, nullptr);
    EXPECT_FALSE(IsLibraryLoaded(library));
}

TEST_F(DriverLoaderTest, DestroyingTheLoaderLeavesTheLibraryLoaded) {
    const std::string library = CopyDriver(dir.File("kept.lib"));
    RegisterDriver(library, dir);
    { DriverLoader().CreateDevice("QV918E", "IZRL", 0); }
    // The temporary loader is gone by now and Release was not called, so the device it returned
    // would still have its code in memory.
    EXPECT_TRUE(IsLibraryLoaded(library));
}

TEST_F(DriverLoaderTest, RegistryFailuresLoadNothing) {
    struct Case {
        const char* what;
        uint32_t type;
        std::string data;
    };
    const std::string library = CopyDriver(dir.File("typed.lib"));
    // A library whose path fills the whole buffer, so no terminator can follow it.
    const std::string prefix = dir.File("");
    // The three parts add up to 256 characters: a prefix of 40 gives 40 + 212 + 4. The prefix must
    // not exceed 252 characters, or the unsigned subtraction wraps.
    const std::string unterminated =
        CopyDriver(prefix + std::string(256 - prefix.size() - 4, 'u') + ".lib");
    // Type and data go to the registry as given, so a string that should be terminated carries its
    // own '\0'. The REG_DWORD bytes need the explicit length 4, because the literal would
    // otherwise end at its first zero.
    const Case cases[] = {
        {"REG_EXPAND_SZ", 2, library + '\0'},
        {"REG_DWORD", 4, std::string("\x01\0\0\0", 4)},
        {"REG_SZ filling the buffer without a terminator", 1, unterminated},
        {"a missing library", 1, dir.File("missing.lib") + '\0'},
        {"a file that is no library", 1, dir.File("registry.reg") + '\0'},
    };
    for (const Case& c : cases) {
        RegisterDriverValue("QV918E", c.type, c.data, dir);
        DriverLoader loader;
        EXPECT_EQ(loader.CreateDevice("QV918E", "IZRL", 0), nullptr) << c.what;
        EXPECT_EQ(loader.module, nullptr) << c.what;
        EXPECT_EQ(loader.failures.size(), 1U) << c.what;
        // Both real libraries are checked, since a value of the wrong type or without a terminator
        // still names a file that could be loaded.
        EXPECT_FALSE(IsLibraryLoaded(library)) << c.what;
        EXPECT_FALSE(IsLibraryLoaded(unterminated)) << c.what;
        loader.Release();
    }
}

TEST_F(DriverLoaderTest, MissingKeyGivesNullAndNeverFallsBackToTheCurrentDirectory) {
    // A decoy under the name the current directory route would build. Without it a null result
    // would not show that this route was left alone.
    CopyDriver(dir.File(std::string("QV918E") + kLibrarySuffix));
    ChangeDirectory(dir.path());
    DriverLoader loader;
    EXPECT_EQ(loader.CreateDevice("QV918E", "IZRL", 0), nullptr);
    EXPECT_EQ(loader.module, nullptr);
}

TEST_F(DriverLoaderTest, PathValueOf255CharactersIsReadAndOf256Fails) {
    // With an extension, as LoadLibraryA would otherwise add one.
    const std::string prefix = dir.File("");
    // With a prefix of 40 this is 40 + 211 + 4 = 255 characters, which leaves one place for the
    // terminator in a buffer of 256. `tooLong` has one more letter.
    const std::string fits = prefix + std::string(255 - prefix.size() - 4, 'a') + ".lib";
    const std::string tooLong = prefix + std::string(256 - prefix.size() - 4, 'a') + ".lib";
    CopyDriver(fits);
    // The longer file exists too, so its lookup can fail by length and not because the library is
    // missing.
    CopyDriver(tooLong);
    DriverLoader loader;
    RegisterDriver(fits, dir);
    EXPECT_NE(loader.CreateDevice("QV918E", "IZRL", 0), nullptr);
    RegisterDriver(tooLong, dir);
    EXPECT_EQ(loader.CreateDevice("QV918E", "IZRL", 0), nullptr);
    EXPECT_FALSE(IsLibraryLoaded(fits));  // the failed lookup released the first library
}

TEST_F(DriverLoaderTest, EmptyDriverNameStopsTheKeyAtTheVersion) {
    // With an empty name the value sits on the version's own key. The second lookup names a driver
    // below that key, finds nothing there and must not fall back to the parent's value.
    RegisterDriverValue("", 1, CopyDriver(dir.File("version.lib")) + '\0', dir);
    DriverLoader loader;
    EXPECT_NE(loader.Locate("Tarvenic", "Drivers", "1.0", "", "StaticFactory"), nullptr);
    EXPECT_EQ(loader.Locate("Tarvenic", "Drivers", "1.0", "QV918E", "StaticFactory"), nullptr);
}

TEST_F(DriverLoaderTest, MissingExportKeepsTheLibraryLoaded) {
    const std::string library = CopyDriver(dir.File("no_factory.lib"));
    // Replaces the copied driver under the same path with a library that loads but lacks the
    // export.
    CopyFileTo(BuildPath(FIXTURE_NO_FACTORY), library);
    RegisterDriver(library, dir);
    DriverLoader loader;
    EXPECT_EQ(loader.CreateDevice("QV918E", "IZRL", 0), nullptr);
    EXPECT_NE(loader.module, nullptr);
    EXPECT_EQ(loader.symbol, nullptr);
    EXPECT_TRUE(IsLibraryLoaded(library));
    // An assertion, as the next lines index the first entry.
    ASSERT_EQ(loader.failures.size(), 1U);
    EXPECT_EQ(loader.failures[0].name, library);
    EXPECT_EQ(loader.failures[0].reason, "no StaticFactory");
    loader.Release();
}

TEST_F(DriverLoaderTest, NullDeviceKeepsTheLibraryAndItsSymbol) {
    RegisterDriver(BuildPath(FIXTURE_NULL_DEVICE), dir);
    DriverLoader loader;
    EXPECT_EQ(loader.CreateDevice("QV918E", "IZRL", 0), nullptr);
    EXPECT_NE(loader.module, nullptr);
    EXPECT_NE(loader.symbol, nullptr);
    // The factory was found and called, so the failure concerns the device and not the library or
    // its symbol.
    ASSERT_EQ(loader.failures.size(), 1U);
    EXPECT_EQ(loader.failures[0].reason, "no IZRL device");
    loader.Release();
}

// The loader keeps why it failed, the library's own words for a load that
// failed, and forgets it with the next lookup.
TEST_F(DriverLoaderTest, KeepsWhyTheLastLookupFailed) {
    const std::string missing = dir.File("missing.lib");
    RegisterDriver(missing, dir);
    DriverLoader loader;
    EXPECT_EQ(loader.CreateDevice("QV918E", "IZRL", 0), nullptr);
    ASSERT_EQ(loader.failures.size(), 1U);
    EXPECT_EQ(loader.failures[0].name, missing);
    // The wording comes from the platform, so no exact text is expected.
    EXPECT_FALSE(loader.failures[0].reason.empty());
    RegisterDriver(driver, dir);
    EXPECT_NE(loader.CreateDevice("QV918E", "IZRL", 0), nullptr);
    EXPECT_TRUE(loader.failures.empty());
    // Load called directly records its failure as well. The count stays at 1 because the
    // successful lookup before it left the list empty.
    EXPECT_EQ(loader.Load(missing.c_str(), "StaticFactory"), nullptr);
    EXPECT_EQ(loader.failures.size(), 1U);
    loader.Release();
}

TEST_F(DriverLoaderTest, FactoryIsAskedForTheInterfaceName) {
    RegisterDriver(driver, dir);
    DriverLoader loader;
    EXPECT_NE(loader.CreateDevice("QV918E", "IZRL", 0), nullptr);
    // A null interface name asks for the default one, which this fixture's factory does not
    // provide.
    EXPECT_EQ(loader.CreateDevice("QV918E", nullptr, 0), nullptr);  // "IADCDevice"
    EXPECT_EQ(loader.CreateDevice("QV918E", "Other", 0), nullptr);
    loader.Release();
}

TEST_F(DriverLoaderTest, SecondLoadUnloadsTheFirstLibrary) {
    const std::string first = CopyDriver(dir.File("first.lib"));
    const std::string second = CopyDriver(dir.File("second.lib"));
    DriverLoader loader;
    EXPECT_NE(loader.Load(first.c_str(), "StaticFactory"), nullptr);
    EXPECT_NE(loader.Load(second.c_str(), "StaticFactory"), nullptr);
    EXPECT_FALSE(IsLibraryLoaded(first));
    EXPECT_TRUE(IsLibraryLoaded(second));
    // A null path is a failed load that still lets go of the library held before.
    EXPECT_EQ(loader.Load(nullptr, "StaticFactory"), nullptr);
    EXPECT_FALSE(IsLibraryLoaded(second));
    // Without a symbol name the library is not kept, although its path is valid.
    EXPECT_EQ(loader.Load(second.c_str(), nullptr), nullptr);
    EXPECT_EQ(loader.module, nullptr);
}

TEST_F(DriverLoaderTest, CurrentDirectoryRouteAppendsNameAndSuffix) {
    const std::string sub = dir.File("drivers");
    MakeDirectory(sub);
    CopyDriver(sub + kPathSeparator + "Named" + kLibrarySuffix);
    CopyDriver(sub + kLibrarySuffix);  // the directory's own name with the suffix
    ChangeDirectory(sub);
    DriverLoader loader;
    EXPECT_NE(loader.Locate(nullptr, nullptr, nullptr, "Named", "StaticFactory"), nullptr);
    // One null among the key parts is enough to choose the current directory. An empty name adds
    // neither separator nor name, so the path becomes `drivers` plus the suffix, a file beside the
    // directory and not in it.
    EXPECT_NE(loader.Locate("Tarvenic", nullptr, "1.0", "", "StaticFactory"), nullptr);
    EXPECT_EQ(loader.Locate(nullptr, nullptr, nullptr, "Missing", "StaticFactory"), nullptr);
    loader.Release();
}

TEST_F(DriverLoaderTest, PathsThatWouldNotFitTheBufferFail) {
    DriverLoader loader;
    // The four key parts alone make 8 + 7 + 3 + 250 = 268 characters, beyond 256 before a
    // separator is counted.
    const std::string longName(250, 'n');
    EXPECT_EQ(loader.Locate("Tarvenic", "Drivers", "1.0", longName.c_str(), "StaticFactory"),
              nullptr);
    // 257 characters: too long for the buffer, short enough for every platform to enter.
    std::string deep = dir.path();
    // Adds 41 characters a pass while the result stays below 257. From 60 the path grows to 101,
    // 142, 183 and 224, and stops there because 265 would be too long.
    while (deep.size() + 41 < 257) {
        deep += kPathSeparator + std::string(40, 'd');
        MakeDirectory(deep);
    }
    // Fills up to 257 exactly: from 224, one separator and 32 letters.
    deep += kPathSeparator + std::string(257 - deep.size() - 1, 'd');
    MakeDirectory(deep);
    ChangeDirectory(deep);
    EXPECT_EQ(loader.Locate(nullptr, nullptr, nullptr, "x", "StaticFactory"), nullptr);
}

}  // namespace
