#include "reg_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "registry.h"

namespace {

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n";

// What a search fed `file` in pieces of `pieceSize` bytes finds.
bool SearchInPieces(const std::string& file, const std::string& key, size_t pieceSize,
                    RegistryValues* values) {
    RegistrySearch search;
    StartRegistrySearch(search, key);
    for (size_t at = 0; at < file.size(); at += pieceSize) {
        if (!FeedRegistrySearch(search, std::string_view(file).substr(at, pieceSize))) {
            break;
        }
    }
    return FinishRegistrySearch(search, values);
}

// The key's values, checked to be the same however the file is cut into
// pieces; false when the key does not exist.
bool FindKey(const std::string& file, const std::string& key, RegistryValues* values = nullptr) {
    RegistryValues whole;
    const bool found = FindRegistryKey(file, key, &whole);
    for (const size_t pieceSize : {1, 2, 3, 7}) {
        RegistryValues pieces;
        EXPECT_EQ(SearchInPieces(file, key, pieceSize, &pieces), found) << pieceSize;
        EXPECT_EQ(pieces.size(), whole.size()) << pieceSize;
        for (const auto& [name, value] : whole) {
            const RegistryValue* piece = FindRegistryValue(pieces, name);
            if (piece == nullptr) {
                ADD_FAILURE() << pieceSize << " " << name;
                continue;
            }
            EXPECT_EQ(piece->data, value.data) << pieceSize << " " << name;
            EXPECT_EQ(piece->type, value.type) << pieceSize << " " << name;
        }
    }
    if (values != nullptr) {
        *values = std::move(whole);
    }
    return found;
}

// The data of value `name` under `key`, with its type; "<no key>" or
// "<none>" when the key or the value is missing.
std::string Lookup(const std::string& file, const std::string& key, const std::string& name,
                   uint32_t* type = nullptr) {
    RegistryValues values;
    if (!FindKey(file, key, &values)) {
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

std::string Lookup(const std::string& file, const std::string& name, uint32_t* type = nullptr) {
    return Lookup(file, "SOFTWARE\\Tarvenic", name, type);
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

TEST(RegFile, AnythingWithoutTheHeaderHasNoKey) {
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
        EXPECT_FALSE(FindKey(c.file, "SOFTWARE\\Tarvenic")) << c.what;
        EXPECT_FALSE(FindKey(c.file, "")) << c.what;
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
        EXPECT_EQ(Lookup(file, "bad"), "<none>") << line;
        EXPECT_EQ(Lookup(file, "before"), std::string("1\0", 2)) << line;
        EXPECT_EQ(Lookup(file, "after"), std::string("2\0", 2)) << line;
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
        EXPECT_EQ(Lookup(file, "stray"), "<none>") << section;
        EXPECT_EQ(Lookup(file, "more"), "<none>") << section;
    }
}

TEST(RegFile, ACutHexListDoesNotTakeTheNextSection) {
    const std::string file = kHeader + kKey + "\"v\"=hex:01,\\\r\n" +
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"path\"=\"x\"\r\n";
    EXPECT_EQ(Lookup(file, "v"), "<none>");
    EXPECT_EQ(Lookup(file, "path"), "<none>");
    EXPECT_EQ(Lookup(file, "SOFTWARE\\Other", "path"), std::string("x\0", 2));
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
    EXPECT_EQ(Lookup(file, "SOFTWARE\\tarvenic\\\xC3\x84", "PATH"), std::string("x\0", 2));
    EXPECT_EQ(Lookup(file, "software\\Tarvenic\\\xC3\x84", "path"), std::string("x\0", 2));
    // Beyond ASCII, case is not folded.
    EXPECT_EQ(Lookup(file, "SOFTWARE\\Tarvenic\\\xC3\xA4", "path"), "<no key>");
}

TEST(RegFile, AKeyImpliesItsAncestors) {
    const std::string file = kHeader + kKey + "\"v\"=\"x\"\r\n";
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
        EXPECT_EQ(FindKey(file, c.path), c.exists) << c.path;
    }
    RegistryValues values;
    ASSERT_TRUE(FindKey(file, "SOFTWARE", &values));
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
    EXPECT_EQ(Lookup(file, "keep"), std::string("1\0", 2));
    EXPECT_EQ(Lookup(file, "gone"), "<none>");
    EXPECT_EQ(Lookup(file, "stray"), "<none>");
    EXPECT_FALSE(FindKey(file, "SOFTWARE\\Tarvenic\\Drivers"));
    EXPECT_FALSE(FindKey(file, "SOFTWARE\\Tarvenic\\Drivers\\1.0"));
    EXPECT_FALSE(FindKey(file, "SOFTWARE\\Tarvenic\\Drivers\\2.0"));
    EXPECT_TRUE(FindKey(file, "SOFTWARE\\TarvenicOther"));
    EXPECT_TRUE(FindKey(file, "SOFTWARE\\Tarvenic!"));
}

TEST(RegFile, DeletingAKeyLeavesTheParentItImplied) {
    const std::string file = kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\Drivers]\r\n" +
                             "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\Drivers]\r\n" +
                             "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing\\Key]\r\n";
    EXPECT_TRUE(FindKey(file, "SOFTWARE\\Tarvenic"));
    EXPECT_FALSE(FindKey(file, "SOFTWARE\\Missing"));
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
TEST(RegFile, AnyPrefixIsRead) {
    std::u16string wide;
    for (const char* c = kWholeFile; *c != '\0'; ++c) {
        wide += static_cast<char16_t>(*c);
    }
    for (const std::string& file : {std::string(kWholeFile), "\xFF\xFE" + Utf16Le(wide)}) {
        for (size_t length = 0; length <= file.size(); ++length) {
            RegistryValues values;
            if (FindKey(file.substr(0, length), "SOFTWARE\\Tarvenic", &values)) {
                EXPECT_LE(values.size(), 2U);
            }
        }
    }
}

}  // namespace

// A line of more than kMaxRegistryLineBytes fails the whole lookup, wherever
// it stands; one of that length exactly is read.
TEST(RegFile, ALineTooLongFailsTheLookup) {
    const std::string value = "\"v\"=\"x\"\r\n";
    const std::string comment = ";" + std::string(kMaxRegistryLineBytes - 1, 'c');
    const std::string other = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n";
    // A hex list of more than the limit in all, over lines each far shorter.
    std::string longList = "\"big\"=hex:00";
    std::string listLine = ",\\\r\n  00";
    for (int i = 0; i < 999; ++i) {
        listLine += ",00";
    }
    while (longList.size() <= kMaxRegistryLineBytes + listLine.size()) {
        longList += listLine;
    }
    const struct {
        const char* what;
        std::string file;
        bool found;
    } cases[] = {
        {"a comment of the longest length", kHeader + comment + "\r\n" + kKey + value, true},
        {"a comment one byte longer", kHeader + comment + "c\r\n" + kKey + value, false},
        {"in another key, after the key", kHeader + kKey + value + other + comment + "c\r\n",
         false},
        {"the last line, without its end", kHeader + kKey + value + comment + "c", false},
        {"a first line that long", std::string(kMaxRegistryLineBytes + 1, ' '), false},
        {"a hex list of the key continued past it", kHeader + kKey + value + longList + "\r\n",
         false},
        {"a hex list of another key continued past it",
         kHeader + other + longList + "\r\n" + kKey + value, true},
    };
    for (const auto& c : cases) {
        RegistryValues values;
        EXPECT_EQ(FindRegistryKey(c.file, "SOFTWARE\\Tarvenic", &values), c.found) << c.what;
        EXPECT_EQ(values.size(), c.found ? 1U : 0U) << c.what;
    }
}

// The first bytes that cannot begin a header end the reading at once: a
// device that never ends is no registry file.
TEST(RegFile, AFileThatIsNoExportFailsAtItsFirstBytes) {
    const struct {
        const char* what;
        std::string start;
        bool readOn;
    } cases[] = {
        {"zero bytes", std::string(64, '\0'), false},
        {"another first line", "Windows Registry Editor Version 4", false},
        {"blanks, then text", "  \tREGEDIT5", false},
        {"UTF-16LE without BOM", Utf16Le(u"REGEDIT4"), false},
        {"the version 5.00 header, not yet ended", "\xEF\xBB\xBFWindows Registry Ed", true},
        {"REGEDIT4 and blanks", "  REGEDIT4  \t", true},
        {"UTF-16LE, half a code unit", "\xFF\xFE" + Utf16Le(u"REGEDIT4").substr(0, 7), true},
    };
    for (const auto& c : cases) {
        RegistrySearch search;
        StartRegistrySearch(search, "SOFTWARE");
        bool readOn = true;
        for (const char byte : c.start) {
            readOn = readOn && FeedRegistrySearch(search, std::string_view(&byte, 1));
        }
        EXPECT_EQ(readOn, c.readOn) << c.what;
    }
}

// What the key holds is bounded too: past kMaxRegistryKeyBytes the lookup
// fails, while what was deleted or replaced on the way counts for nothing.
TEST(RegFile, AKeyTooBigFailsTheLookup) {
    const std::string data(1000, 'd');
    const size_t count = kMaxRegistryKeyBytes / data.size();  // names and all: a little more
    std::string values;
    std::string sameName;
    for (size_t i = 0; i < count; ++i) {
        values += "\"v" + std::to_string(i) + "\"=\"" + data + "\"\r\n";
        sameName += "\"v\"=\"" + data + "\"\r\n";
    }
    const std::string half = values.substr(0, values.size() / 2);
    const std::string deletion = "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n";
    const struct {
        const char* what;
        std::string file;
        bool found;
    } cases[] = {
        {"many values", kHeader + kKey + values, false},
        {"half of them", kHeader + kKey + half, true},
        {"half, the key deleted, half again", kHeader + kKey + half + deletion + kKey + half, true},
        {"one value written over and over", kHeader + kKey + sameName, true},
    };
    for (const auto& c : cases) {
        RegistryValues found;
        EXPECT_EQ(FindRegistryKey(c.file, "SOFTWARE\\Tarvenic", &found), c.found) << c.what;
    }
}
