#include "reg_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "registry.h"

namespace {

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n";

// The data of value `name` under `key`, with its type; "<no key>" or
// "<none>" when the key or the value is missing.
std::string Lookup(const RegistryFile& file, const std::string& key, const std::string& name,
                   uint32_t* type = nullptr) {
    RegistryValues values;
    if (!FindRegistryKey(file, key, &values)) {
        return "<no key>";
    }
    const RegistryValue* value = FindRegistryValue(values, name);
    if (value == nullptr) {
        return "<none>";
    }
    if (type != nullptr) {
        *type = value->type;
    }
    return value->data;
}

std::string Lookup(const std::string& fileText, const std::string& name, uint32_t* type = nullptr) {
    return Lookup(ParseRegistryFile(fileText), "SOFTWARE\\Tarvenic", name, type);
}

std::string Utf16Le(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

struct ValueCase {
    const char* line;
    uint32_t type;
    std::string data;
};

TEST(RegFile, ReadsEachValueType) {
    const ValueCase cases[] = {
        {"\"v\"=\"C:\\\\lib\\\\qv918e.so\"", kRegSz, std::string("C:\\lib\\qv918e.so\0", 17)},
        {"\"v\"=\"say \\\"hi\\\"\"", kRegSz, std::string("say \"hi\"\0", 9)},
        {"\"v\"=\"\"", kRegSz, std::string(1, '\0')},
        {"\"v\"=dword:0000002a", kRegDword, std::string("\x2a\0\0\0", 4)},
        {"\"v\"=dword:DEADBEEF", kRegDword, "\xEF\xBE\xAD\xDE"},
        {"\"v\"=hex:00,ff,10", kRegBinary, std::string("\0\xff\x10", 3)},
        {"\"v\"=hex:", kRegBinary, ""},
        {"\"v\"=hex(0):", kRegNone, ""},
        {"\"v\"=hex(b):01,02,03,04,05,06,07,08", 11, "\x01\x02\x03\x04\x05\x06\x07\x08"},
        {"\"v\"=hex(4):2a,00,00,00", kRegDword, std::string("\x2a\0\0\0", 4)},
        // UTF-16LE strings reach the ANSI reader as UTF-8.
        {"\"v\"=hex(2):25,00,50,00,25,00,e9,00,00,00", kRegExpandSz,
         std::string("%P%\xC3\xA9\0", 6)},
        {"\"v\"=hex(1):41,00,3d,d8,00,de,00,00", kRegSz, std::string("A\xF0\x9F\x98\x80\0", 6)},
        {"\"v\"=hex(7):61,00,00,00,62,00,00,00,00,00", 7, std::string("a\0b\0\0", 5)},
        {"\"v\"=hex(1):00,d8,41,00", kRegSz,
         "\xEF\xBF\xBD"
         "A"},
        // Blanks around "=" and after the data are tolerated.
        {"\"v\" = \"x\"  ", kRegSz, std::string("x\0", 2)},
    };
    for (const ValueCase& c : cases) {
        uint32_t type = 0xFFFF;
        EXPECT_EQ(Lookup(kHeader + kKey + c.line + "\r\n", "v", &type), c.data) << c.line;
        EXPECT_EQ(type, c.type) << c.line;
    }
}

TEST(RegFile, DefaultValueIsTheEmptyName) {
    const std::string file = kHeader + kKey + "@=\"default\"\r\n";
    EXPECT_EQ(Lookup(file, ""), std::string("default\0", 8));
    EXPECT_EQ(Lookup(kHeader + kKey + "\"\"=\"also\"\r\n", ""), std::string("also\0", 5));
}

TEST(RegFile, HexListsContinueAfterATrailingBackslash) {
    const std::string file = kHeader + kKey +
                             "\"v\"=hex:01,02,\\\r\n"
                             "  03,04,\\\n"
                             "\t05\r\n"
                             "\"after\"=\"yes\"\r\n";
    EXPECT_EQ(Lookup(file, "v"), "\x01\x02\x03\x04\x05");
    EXPECT_EQ(Lookup(file, "after"), std::string("yes\0", 4));
}

TEST(RegFile, ReadsEveryEncodingAndLineEnd) {
    const std::string body =
        "\r\n; a comment\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n\"v\"=\"x\"\r\n";
    std::string lf = body;
    for (size_t at = lf.find('\r'); at != std::string::npos; at = lf.find('\r')) {
        lf.erase(at, 1);
    }
    std::u16string wide(u"Windows Registry Editor Version 5.00");
    for (char c : body) {
        wide += static_cast<char16_t>(c);
    }
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"UTF-8, CRLF", "Windows Registry Editor Version 5.00" + body},
        {"UTF-8, LF", "Windows Registry Editor Version 5.00\n" + lf},
        {"UTF-8 with BOM", "\xEF\xBB\xBFWindows Registry Editor Version 5.00" + body},
        {"UTF-16LE with BOM", "\xFF\xFE" + Utf16Le(wide)},
        {"REGEDIT4", "REGEDIT4" + body},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup(c.file, "v"), std::string("x\0", 2)) << c.what;
    }
}

TEST(RegFile, Utf16FileKeepsNonAsciiTextAsUtf8) {
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n\"v\"=\"Gr\u00fc\u00dfe\"\r\n";
    EXPECT_EQ(Lookup("\xFF\xFE" + Utf16Le(text), "v"), std::string("Gr\xC3\xBC\xC3\x9F"
                                                                   "e\0",
                                                                   8));
}

TEST(RegFile, Regedit4TakesStringDataAsItStands) {
    const std::string file = "REGEDIT4\r\n\r\n" + kKey + "\"v\"=hex(2):25,50,25,00\r\n";
    uint32_t type = 0;
    EXPECT_EQ(Lookup(file, "v", &type), std::string("%P%\0", 4));
    EXPECT_EQ(type, kRegExpandSz);
}

TEST(RegFile, AnythingWithoutTheHeaderIsAnEmptyRegistry) {
    const std::string body = kKey + "\"v\"=\"x\"\r\n";
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"no header", body},
        {"empty", ""},
        {"header on the second line", "\r\n" + kHeader + body},
        {"other version", "Windows Registry Editor Version 4.00\r\n" + body},
        {"lower case", "regedit4\r\n" + body},
        {"UTF-16LE without BOM", Utf16Le(u"REGEDIT4\r\n")},
        {"UTF-16BE", "\xFE\xFF" + Utf16Le(u"\u5200\u4500")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ParseRegistryFile(c.file).keys.empty()) << c.what;
    }
}

// Each line is malformed and skipped; the lines around it still count.
TEST(RegFile, SkipsMalformedLines) {
    const char* const lines[] = {
        "\"bad\"=\"unknown escape \\n\"",
        "\"bad\"=\"unterminated",
        "\"bad\"=\"x\" trailing",
        "\"bad\"",
        "\"bad\"\"x\"",
        "\"bad\"=",
        "\"bad\"=text",
        "\"bad\"=dword:2a",
        "\"bad\"=dword:000000002a",
        "\"bad\"=dword:0000002g",
        "\"bad\"=hex:1,02",
        "\"bad\"=hex:001,02",
        "\"bad\"=hex:01,02,",
        "\"bad\"=hex:01,,02",
        "\"bad\"=hex:0x",
        "\"bad\"=hex():01",
        "\"bad\"=hex(zz):01",
        "\"bad\"=hex(123456789):01",
        "\"bad\"=hex(2)01",
        "\"bad\"=qword:01",
        "\"bad\"=hex:01,\\",  // the list ends in "\" on the last line
        "\"bad\\",
        "@",
        "bad=\"x\"",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic",
    };
    for (const char* line : lines) {
        std::string file = kHeader + kKey + "\"before\"=\"1\"\r\n";
        file += line;
        file += "\r\n" + kKey + "\"after\"=\"2\"\r\n";
        const RegistryFile parsed = ParseRegistryFile(file);
        EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic", "bad"), "<none>") << line;
        EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic", "before"), std::string("1\0", 2)) << line;
        EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic", "after"), std::string("2\0", 2)) << line;
    }
}

// A line that names no key of this hive leaves the values after it
// without a key, rather than adding them to the one before.
TEST(RegFile, ValuesOutsideTheHiveAreIgnored) {
    const char* const sections[] = {
        "[HKEY_CURRENT_USER\\SOFTWARE\\Tarvenic]",    "[HKLM\\SOFTWARE\\Tarvenic]",
        "[HKEY_LOCAL_MACHINE_X\\SOFTWARE\\Tarvenic]", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\\Tarvenic]",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\]", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic",
        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]",
    };
    for (const char* section : sections) {
        const std::string file =
            kHeader + kKey + section + "\r\n\"stray\"=\"x\"\r\n\"more\"=hex:01,\\\r\n  02\r\n";
        const RegistryFile parsed = ParseRegistryFile(file);
        EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic", "stray"), "<none>") << section;
        EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic", "more"), "<none>") << section;
        EXPECT_EQ(parsed.keys.size(), 1U) << section;
    }
}

TEST(RegFile, ACutHexListDoesNotTakeTheNextSection) {
    const std::string file = kHeader + kKey + "\"v\"=hex:01,\\\r\n" +
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"path\"=\"x\"\r\n";
    const RegistryFile parsed = ParseRegistryFile(file);
    EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic", "v"), "<none>");
    EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic", "path"), "<none>");
    EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Other", "path"), std::string("x\0", 2));
}

TEST(RegFile, LaterSectionsMergeAndLaterValuesReplace) {
    const std::string file = kHeader + kKey + "\"a\"=\"1\"\r\n\"b\"=\"1\"\r\n" +
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n" + kKey +
                             "\"B\"=dword:00000002\r\n\"c\"=\"3\"\r\n";
    uint32_t type = 0;
    EXPECT_EQ(Lookup(file, "a"), std::string("1\0", 2));
    EXPECT_EQ(Lookup(file, "b", &type), std::string("\2\0\0\0", 4));
    EXPECT_EQ(type, kRegDword);
    EXPECT_EQ(Lookup(file, "c"), std::string("3\0", 2));
}

TEST(RegFile, KeysAndValueNamesMatchWithoutRegardToAsciiCase) {
    const std::string file =
        kHeader + "[hkey_local_machine\\Software\\TARVENIC\\\xC3\x84]\r\n" + "\"Path\"=\"x\"\r\n";
    const RegistryFile parsed = ParseRegistryFile(file);
    EXPECT_EQ(Lookup(parsed, "SOFTWARE\\tarvenic\\\xC3\x84", "PATH"), std::string("x\0", 2));
    EXPECT_EQ(Lookup(parsed, "software\\Tarvenic\\\xC3\x84", "path"), std::string("x\0", 2));
    // Beyond ASCII, case is not folded.
    EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic\\\xC3\xA4", "path"), "<no key>");
}

TEST(RegFile, AKeyImpliesItsAncestors) {
    const RegistryFile parsed = ParseRegistryFile(kHeader + kKey + "\"v\"=\"x\"\r\n");
    const struct {
        const char* path;
        bool exists;
    } cases[] = {
        {"", true},
        {"SOFTWARE", true},
        {"SOFTWARE\\Tarvenic", true},
        {"SOFTWARE\\Tarvenic\\Drivers", false},
        {"SOFTWARE\\Tarv", false},
        {"SOFT", false},
        {"SYSTEM", false},
        {"SOFTWARE\\", false},
        {"\\SOFTWARE", false},
    };
    for (const auto& c : cases) {
        RegistryValues values;
        EXPECT_EQ(FindRegistryKey(parsed, c.path, &values), c.exists) << c.path;
    }
    RegistryValues values;
    ASSERT_TRUE(FindRegistryKey(parsed, "SOFTWARE", &values));
    EXPECT_TRUE(values.empty());
}

TEST(RegFile, DeletesValuesAndKeysWithEverythingBelow) {
    const std::string file = kHeader +
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\Drivers\\1.0]\r\n"
                             "\"path\"=\"x\"\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\Drivers\\2.0\\QV918E]\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TarvenicOther]\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic!]\r\n" +
                             kKey + "\"keep\"=\"1\"\r\n\"gone\"=\"2\"\r\n\"GONE\"=-\r\n" +
                             "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\tarvenic\\Drivers]\r\n"
                             "\"stray\"=\"3\"\r\n";
    const RegistryFile parsed = ParseRegistryFile(file);
    EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic", "keep"), std::string("1\0", 2));
    EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic", "gone"), "<none>");
    EXPECT_EQ(Lookup(parsed, "SOFTWARE\\Tarvenic", "stray"), "<none>");
    RegistryValues values;
    EXPECT_FALSE(FindRegistryKey(parsed, "SOFTWARE\\Tarvenic\\Drivers", &values));
    EXPECT_FALSE(FindRegistryKey(parsed, "SOFTWARE\\Tarvenic\\Drivers\\1.0", &values));
    EXPECT_FALSE(FindRegistryKey(parsed, "SOFTWARE\\Tarvenic\\Drivers\\2.0", &values));
    EXPECT_TRUE(FindRegistryKey(parsed, "SOFTWARE\\TarvenicOther", &values));
    EXPECT_TRUE(FindRegistryKey(parsed, "SOFTWARE\\Tarvenic!", &values));
}

TEST(RegFile, DeletingAKeyLeavesTheParentItImplied) {
    const std::string file = kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\Drivers]\r\n" +
                             "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\Drivers]\r\n" +
                             "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing\\Key]\r\n";
    const RegistryFile parsed = ParseRegistryFile(file);
    RegistryValues values;
    EXPECT_TRUE(FindRegistryKey(parsed, "SOFTWARE\\Tarvenic", &values));
    EXPECT_FALSE(FindRegistryKey(parsed, "SOFTWARE\\Missing", &values));
}

TEST(RegFile, AKeyDeletedAndWrittenAgainStartsEmpty) {
    const std::string file = kHeader + kKey + "\"old\"=\"1\"\r\n" +
                             "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n" + kKey +
                             "\"new\"=\"2\"\r\n";
    EXPECT_EQ(Lookup(file, "old"), "<none>");
    EXPECT_EQ(Lookup(file, "new"), std::string("2\0", 2));
}

const char kWholeFile[] =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n"
    "\"v\"=hex(2):41,00,\\\r\n  42,00,00,00\r\n"
    "\"s\"=\"a\\\\b\"\r\n";

// A value cut short is skipped, not read in part.
TEST(RegFile, TruncatedInputDropsTheValueCut) {
    const std::string whole = kWholeFile;
    const struct {
        const char* cutAfter;
        const char* name;
    } cases[] = {
        {"41,00,\\", "v"},    {"41,00,\\\r\n", "v"},   {"42,0", "v"},
        {"\"s\"=\"a\\", "s"}, {"\"s\"=\"a\\\\b", "s"},
    };
    for (const auto& c : cases) {
        const size_t cut = whole.find(c.cutAfter) + strlen(c.cutAfter);
        EXPECT_EQ(Lookup(whole.substr(0, cut), c.name), "<none>") << c.cutAfter;
    }
    EXPECT_EQ(Lookup(whole, "v"), std::string("AB\0", 3));
    EXPECT_EQ(Lookup(whole, "s"), std::string("a\\b\0", 4));
}

// Every prefix, cut at any byte of either encoding, is read without fault.
TEST(RegFile, AnyPrefixParses) {
    std::u16string wide;
    for (const char* c = kWholeFile; *c != '\0'; ++c) {
        wide += static_cast<char16_t>(*c);
    }
    for (const std::string& file : {std::string(kWholeFile), "\xFF\xFE" + Utf16Le(wide)}) {
        for (size_t length = 0; length <= file.size(); ++length) {
            const RegistryFile parsed = ParseRegistryFile(file.substr(0, length));
            EXPECT_LE(parsed.keys.size(), 1U);
        }
    }
}

}  // namespace
