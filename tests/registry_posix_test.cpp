#include "registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "registry_file_place.h"
#include "test_support.h"

namespace {

const char kKeyName[] = "SOFTWARE\\Tarvenic\\Drivers\\1.0\\QV918E";

// The text of the value "path" under kKeyName; "<no key>" when the key does
// not open, "<no value>" when the query fails.
std::string ReadPath() {
    RegistryKey key = nullptr;
    if (!OpenMachineKey(kKeyName, &key)) {
        return "<no key>";
    }
    char data[64] = {};
    uint32_t size = sizeof data - 1;
    const int32_t status =
        QueryRegistryValue(key, "path", nullptr, reinterpret_cast<uint8_t*>(data), &size);
    CloseRegistryKey(key);
    return status == kRegistryOk ? data : "<no value>";
}

class RegistryFileTest : public testing::Test {
protected:
    void TearDown() override { UnregisterDriver(); }

    // Makes the registry `values` (lines of the export format) under kKeyName.
    void UseRegistry(const std::string& values) {
        WriteFileBytes(path_,
                       "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\Drivers\\1.0\\QV918E]\r\n" +
                           values);
        SetEnvironment("ZRL2VOLT_REGISTRY", path_.c_str());
    }

    TempDir dir_;
    std::string path_ = dir_.File("registry.reg");
};

TEST_F(RegistryFileTest, AMissingOrUnreadableFileIsAnEmptyRegistry) {
    for (const std::string& path : {dir_.File("missing.reg"), dir_.path()}) {
        SetEnvironment("ZRL2VOLT_REGISTRY", path.c_str());
        RegistryKey key = nullptr;
        EXPECT_FALSE(OpenMachineKey("SOFTWARE", &key)) << path;
    }
}

// A device that never ends is read no further than its first bytes.
TEST_F(RegistryFileTest, AnEndlessDeviceIsNoRegistry) {
    SetEnvironment("ZRL2VOLT_REGISTRY", "/dev/zero");
    RegistryKey key = nullptr;
    EXPECT_FALSE(OpenMachineKey("", &key));
}

// An export of the whole machine, as regedit writes it: UTF-16LE, many
// megabytes of other keys, the key itself written, deleted and written again
// among keys of names close to its own.
TEST_F(RegistryFileTest, FindsTheKeyAfterMegabytesOfOthers) {
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\Drivers\\1.0\\QV918E";
    text += key + "]\r\n\"path\"=\"/old/QV918E.so\"\r\n";
    text += "[-" + key.substr(1) + "]\r\n";
    for (int i = 0; text.size() < (size_t{12} << 20); ++i) {
        text += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product " + std::to_string(i) +
                "]\r\n\"path\"=\"/opt/vendor/" + std::to_string(i) + "\"\r\n" +
                "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,\\\r\n"
                "  15,16,17,18,19,1a,1b,1c,1d,1e,1f\r\n" +
                key + "x]\r\n\"path\"=\"/not/this/one\"\r\n";
    }
    text += key + "]\r\n\"path\"=\"/lib/QV918E.so\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    WriteFileBytes(path_, bytes);
    SetEnvironment("ZRL2VOLT_REGISTRY", path_.c_str());
    EXPECT_EQ(ReadPath(), "/lib/QV918E.so");
}

TEST_F(RegistryFileTest, OpensOnlyKeysThatExist) {
    UseRegistry("");
    for (const char* name : {kKeyName, "software\\tarvenic", "SOFTWARE", ""}) {
        RegistryKey key = nullptr;
        EXPECT_TRUE(OpenMachineKey(name, &key)) << name;
        CloseRegistryKey(key);
    }
    RegistryKey key = nullptr;
    EXPECT_FALSE(OpenMachineKey("SOFTWARE\\Tarvenic\\Drivers\\2.0", &key));
}

TEST_F(RegistryFileTest, ReadsTheFileAnewOnEachOpen) {
    UseRegistry("\"path\"=\"old\"\r\n");
    EXPECT_EQ(ReadPath(), "old");
    UseRegistry("\"path\"=\"new\"\r\n");
    EXPECT_EQ(ReadPath(), "new");
}

struct QueryCase {
    const char* name;
    uint32_t bufferSize;  // 0: no buffer
    int32_t status;
    uint32_t size;  // afterwards
    uint32_t type;
    std::string data;
};

TEST_F(RegistryFileTest, QueriesAsTheAnsiApiDoes) {
    UseRegistry("\"path\"=\"abc\"\r\n@=dword:00000007\r\n");
    const QueryCase cases[] = {
        {"path", 4, kRegistryOk, 4, kRegSz, std::string("abc\0", 4)},
        {"PATH", 16, kRegistryOk, 4, kRegSz, std::string("abc\0", 4)},
        {"path", 0, kRegistryOk, 4, kRegSz, ""},
        {"path", 3, kRegistryMoreData, 4, kRegSz, ""},
        {nullptr, 4, kRegistryOk, 4, kRegDword, std::string("\7\0\0\0", 4)},
        {"", 4, kRegistryOk, 4, kRegDword, std::string("\7\0\0\0", 4)},
        {"other", 4, kRegistryNotFound, 4, kRegNone, ""},
    };
    RegistryKey key = nullptr;
    ASSERT_TRUE(OpenMachineKey(kKeyName, &key));
    for (const QueryCase& c : cases) {
        const char* label = c.name != nullptr ? c.name : "(null)";
        std::string buffer(16, '\xAA');
        uint32_t size = c.bufferSize;
        uint32_t type = kRegNone;
        uint8_t* data = c.bufferSize > 0 ? reinterpret_cast<uint8_t*>(&buffer[0]) : nullptr;
        EXPECT_EQ(QueryRegistryValue(key, c.name, &type, data, &size), c.status) << label;
        EXPECT_EQ(size, c.size) << label;
        EXPECT_EQ(type, c.type) << label;
        if (!c.data.empty()) {
            EXPECT_EQ(buffer.substr(0, c.data.size()), c.data) << label;
        }
    }
    CloseRegistryKey(key);
}

// The loader reads "path" into 256 bytes: 255 characters and the terminator.
TEST_F(RegistryFileTest, APathOf255CharactersFitsTheLoadersBuffer) {
    for (const size_t length : {255, 256}) {
        const std::string value = "/" + std::string(length - 1, 'p');
        UseRegistry("\"path\"=\"" + value + "\"\r\n");
        RegistryKey key = nullptr;
        ASSERT_TRUE(OpenMachineKey(kKeyName, &key));
        char buffer[256];
        uint32_t size = sizeof buffer;
        uint32_t type = kRegNone;
        const int32_t status =
            QueryRegistryValue(key, "path", &type, reinterpret_cast<uint8_t*>(buffer), &size);
        CloseRegistryKey(key);
        EXPECT_EQ(size, length + 1);
        if (length == 255) {
            EXPECT_EQ(status, kRegistryOk);
            EXPECT_EQ(std::string(buffer, size), value + '\0');
        } else {
            EXPECT_EQ(status, kRegistryMoreData);
        }
    }
}

// The variable, when set, names the file alone, so that nothing of the
// machine's comes in; else the installed file beside the executable, then
// the configured one.
TEST(RegistryFilePlace, TakesTheFirstPlaceThatApplies) {
    TempDir root;
    MakeDirectory(root.File("bin"));
    MakeDirectory(root.File("etc"));
    MakeDirectory(root.File("etc/zrl2volt"));
    const std::string bin = root.File("bin");
    const std::string beside = bin + "/../etc/zrl2volt/registry.reg";
    const struct {
        const char* what;
        const char* variable;
        std::string folder;
        std::string fromBin;
        bool installed;  // whether the file beside the executable exists
        std::string chosen;
    } cases[] = {
        {"the variable", "/elsewhere/registry.reg", bin, "../etc/zrl2volt/registry.reg", true,
         "/elsewhere/registry.reg"},
        {"the variable empty", "", bin, "../etc/zrl2volt/registry.reg", true, beside},
        {"no variable", nullptr, bin, "../etc/zrl2volt/registry.reg", true, beside},
        {"the folder ending in a slash", nullptr, bin + "/", "../etc/zrl2volt/registry.reg", true,
         beside},
        {"none beside the executable", nullptr, bin, "../etc/zrl2volt/registry.reg", false,
         "/configured.reg"},
        {"the executable's folder unknown", nullptr, "", "../etc/zrl2volt/registry.reg", true,
         "/configured.reg"},
        {"no installed place of its own", nullptr, bin, "", true, "/configured.reg"},
    };
    for (const auto& c : cases) {
        if (c.installed) {
            WriteFileBytes(beside, "REGEDIT4\r\n");
        } else {
            std::remove(beside.c_str());
        }
        RegistryFilePlaces places;
        places.variable = c.variable;
        places.executableFolder = c.folder;
        places.besideExecutable = c.fromBin;
        places.configured = "/configured.reg";
        EXPECT_EQ(ChooseRegistryFile(places), c.chosen) << c.what;
    }
}

}  // namespace
