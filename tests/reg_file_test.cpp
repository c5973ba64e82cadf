#include "reg_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n";
const char kNoKey[] = "<no key>";
const char kNoValue[] = "<no value>";
const char kNotString[] = "<not a string>";

// What a lookup of `name` under `key` in a file of `bytes` answers: the
// string, one of the answers above, or "<unreadable: WHY>".
std::string Lookup(const std::string& bytes, const std::string& name,
                   const std::string& key = "SOFTWARE\\Tarvenic") {
    FILE* file = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), file);
    rewind(file);
    const RegistryString found = LookUpRegistryString(file, key, name);
    fclose(file);
    if (!found.error.empty()) {
        return "<unreadable: " + found.error + ">";
    }
    switch (found.answer) {
        case RegistryAnswer::kFound:
            return found.value;
        case RegistryAnswer::kNoKey:
            return kNoKey;
        case RegistryAnswer::kNoValue:
            return kNoValue;
        default:
            return kNotString;
    }
}

std::string Utf16Le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

struct LineCase {
    const char* line;
    std::string found;
};

// Each line on its own in the key, as the lookup of "v" takes it.
TEST(RegFile, ReadsTheValueLine) {
    const LineCase cases[] = {
        {"\"v\"=\"/lib/qv918e.so\"", "/lib/qv918e.so"},
        {"\"v\"=\"C:\\\\lib\\\\qv918e.dll\"", "C:\\lib\\qv918e.dll"},
        {"\"v\"=\"say \\\"hi\\\"\"", "say \"hi\""},
        {"\"v\"=\"\"", ""},
        {"\"v\" = \"x\"  ", "x"},
        {"  \"V\"=\"x\"", "x"},
        // Every other form is some other type of value; an export deletes nothing.
        {"\"v\"=-", kNotString},
        {"\"v\"=dword:0000002a", kNotString},
        {"\"v\"=hex:00,ff,10", kNotString},
        {"\"v\"=hex(2):25,00,50,00,00,00", kNotString},
        {"\"v\"=hex(1):41,00,00,00", kNotString},
        {"\"v\"=hex(7):61,00,00,00,00,00", kNotString},
        {"\"v\"=text", kNotString},
        {"\"v\"=", kNotString},
        // Lines that say nothing of "v".
        {"\"v\"=\"unknown escape \\n\"", kNoValue},
        {"\"v\"=\"unterminated", kNoValue},
        {"\"v\"=\"x\" trailing", kNoValue},
        {"\"v\"", kNoValue},
        {"\"v\"\"x\"", kNoValue},
        {"\"v\\", kNoValue},
        {"v=\"x\"", kNoValue},
        {"; \"v\"=\"x\"", kNoValue},
        {"@=\"default\"", kNoValue},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(Lookup(kHeader + kKey + c.line + "\r\n", "v"), c.found) << c.line;
    }
}

// A line that says nothing leaves what came before it, and what comes after.
TEST(RegFile, ALineThatSaysNothingLeavesTheValueBefore) {
    for (const char* line : {"\"v\"=\"unterminated", "\"v\"=\"x\" trailing", "\"v\"", "@"}) {
        const std::string file = kHeader + kKey + "\"v\"=\"1\"\r\n" + line + "\r\n\"w\"=\"2\"\r\n";
        EXPECT_EQ(Lookup(file, "v"), "1") << line;
        EXPECT_EQ(Lookup(file, "w"), "2") << line;
    }
}

// The lines after a list's trailing "\" belong to it, whatever they hold,
// up to the next section.
TEST(RegFile, ListsContinueAfterATrailingBackslash) {
    const std::string list = "\"list\"=hex:01,02,\\\r\n  03,04,\\\n";
    const struct {
        const char* what;
        std::string file;
        std::string v;
    } cases[] = {
        {"a value after the list", kHeader + kKey + list + "\t05\r\n\"v\"=\"yes\"\r\n", "yes"},
        {"a value line continuing it", kHeader + kKey + list + "\"v\"=\"no\"\r\n", kNoValue},
        {"a section ending it",
         kHeader + kKey + list + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"v\"=\"other\"\r\n",
         kNoValue},
        {"the key again after it", kHeader + kKey + list + kKey + "\"v\"=\"again\"\r\n", "again"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup(c.file, "v"), c.v) << c.what;
    }
    EXPECT_EQ(Lookup(cases[2].file, "v", "SOFTWARE\\Other"), "other");
}

TEST(RegFile, ReadsEveryEncodingAndLineEnd) {
    const std::string body =
        "\r\n; a comment\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n\"v\"=\"x\"\r\n";
    std::string lf = body;
    for (size_t at = lf.find('\r'); at != std::string::npos; at = lf.find('\r')) {
        lf.erase(at, 1);
    }
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"UTF-8, CRLF", "Windows Registry Editor Version 5.00" + body},
        {"UTF-8, LF", "Windows Registry Editor Version 5.00\n" + lf},
        {"UTF-8 with BOM", "\xEF\xBB\xBFWindows Registry Editor Version 5.00" + body},
        {"UTF-16LE with BOM", Utf16Le(Widen("Windows Registry Editor Version 5.00" + body))},
        {"REGEDIT4", "REGEDIT4" + body},
        {"a header with blanks", "  REGEDIT4 \t" + body},
        {"the last line without its end", "REGEDIT4" + body.substr(0, body.size() - 2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup(c.file, "v"), "x") << c.what;
    }
}

TEST(RegFile, Utf16TextComesBackAsUtf8) {
    const std::u16string lines =
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n";
    const struct {
        std::u16string value;
        std::string utf8;
    } cases[] = {
        {u"Gr\u00fc\u00dfe",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"A\U0001F600", "A\xF0\x9F\x98\x80"},
        {std::u16string(u"a") + char16_t{0xD800} + u"b",
         "a\xEF\xBF\xBD"
         "b"},
        {std::u16string(u"a") + char16_t{0xDC00}, "a\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup(Utf16Le(lines + u"\"v\"=\"" + c.value + u"\"\r\n"), "v"), c.utf8)
            << c.utf8;
    }
}

// Without its header a file is no export; it is read no further.
TEST(RegFile, AnythingWithoutTheHeaderIsUnreadable) {
    const std::string body = kKey + "\"v\"=\"x\"\r\n";
    const std::string noExport = "<unreadable: not a registry export file>";
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"no header", body},
        {"empty", ""},
        {"header on the second line", "\r\n" + kHeader + body},
        {"other version", "Windows Registry Editor Version 4.00\r\n" + body},
        {"lower case", "regedit4\r\n" + body},
        {"UTF-16LE without BOM", Utf16Le(u"REGEDIT4\r\n").substr(2) + body},
        {"UTF-16BE", "\xFE\xFF" + Utf16Le(u"\u5200\u4500").substr(2)},
        {"zero bytes", std::string(4096, '\0')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup(c.file, "v"), noExport) << c.what;
        EXPECT_EQ(Lookup(c.file, "v", ""), noExport) << c.what;
    }
}

// A line of more than kMaxRegistryLineBytes fails the whole lookup, wherever
// it stands; one of that length exactly is read.
TEST(RegFile, ALineTooLongMakesTheFileUnreadable) {
    const std::string value = "\"v\"=\"x\"\r\n";
    const std::string comment = ";" + std::string(kMaxRegistryLineBytes - 1, 'c');
    const std::string other = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n";
    const std::string tooLong = "<unreadable: a line is longer than 1 MiB>";
    const struct {
        const char* what;
        std::string file;
        std::string found;
    } cases[] = {
        {"a comment of the longest length", kHeader + comment + "\r\n" + kKey + value, "x"},
        {"a comment one byte longer", kHeader + comment + "c\r\n" + kKey + value, tooLong},
        {"in another key, after the key", kHeader + kKey + value + other + comment + "c\r\n",
         tooLong},
        {"the last line, without its end", kHeader + kKey + value + comment + "c", tooLong},
        {"a first line that long", std::string(kMaxRegistryLineBytes + 1, ' '), tooLong},
        {"UTF-16 of the longest length", Utf16Le(Widen(kHeader + comment + "\r\n" + kKey + value)),
         "x"},
        {"UTF-16 one unit longer", Utf16Le(Widen(kHeader + comment + "c\r\n" + kKey + value)),
         tooLong},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup(c.file, "v"), c.found) << c.what;
    }
}

// A section that names no key of this hive leaves the values after it
// without a key, rather than adding them to the one before.
TEST(RegFile, ValuesOutsideTheHiveAreIgnored) {
    const char* const sections[] = {
        "[HKEY_CURRENT_USER\\SOFTWARE\\Tarvenic]",    "[HKLM\\SOFTWARE\\Tarvenic]",
        "[HKEY_LOCAL_MACHINE_X\\SOFTWARE\\Tarvenic]", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\\Tarvenic]",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\]", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic",
        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]",
    };
    for (const char* section : sections) {
        const std::string file = kHeader + kKey + section + "\r\n\"v\"=\"stray\"\r\n";
        EXPECT_EQ(Lookup(file, "v"), kNoValue) << section;
    }
}

TEST(RegFile, LaterSectionsMergeAndLaterValuesReplace) {
    const std::string file = kHeader + kKey + "\"a\"=\"1\"\r\n\"b\"=\"1\"\r\n\"c\"=\"1\"\r\n" +
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"a\"=\"other\"\r\n" + kKey +
                             "\"B\"=\"2\"\r\n\"c\"=dword:00000002\r\n";
    EXPECT_EQ(Lookup(file, "a"), "1");
    EXPECT_EQ(Lookup(file, "b"), "2");
    EXPECT_EQ(Lookup(file, "c"), kNotString);
}

TEST(RegFile, KeysAndValueNamesMatchWithoutRegardToAsciiCase) {
    const std::string file =
        kHeader + "[hkey_local_machine\\Software\\TARVENIC\\\xC3\x84]\r\n" + "\"Path\"=\"x\"\r\n";
    EXPECT_EQ(Lookup(file, "PATH", "SOFTWARE\\tarvenic\\\xC3\x84"), "x");
    EXPECT_EQ(Lookup(file, "path", "software\\Tarvenic\\\xC3\x84"), "x");
    // Beyond ASCII, case is not folded.
    EXPECT_EQ(Lookup(file, "path", "SOFTWARE\\Tarvenic\\\xC3\xA4"), kNoKey);
}

// As an export holds every key it names in a section of its own, a key is
// there when its section is; the hive and the key's parents are not.
TEST(RegFile, AKeyIsThereWhenASectionNamesIt) {
    const std::string file = kHeader + kKey + "\"v\"=\"x\"\r\n";
    const struct {
        const char* key;
        std::string found;
    } cases[] = {
        {"", kNoKey},
        {"SOFTWARE", kNoKey},
        {"SOFTWARE\\Tarvenic", "x"},
        {"SOFTWARE\\Tarvenic\\Drivers", kNoKey},
        {"SOFTWARE\\Tarv", kNoKey},
        {"SOFT", kNoKey},
        {"SYSTEM", kNoKey},
        {"SOFTWARE\\", kNoKey},
        {"\\SOFTWARE", kNoKey},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup(file, "v", c.key), c.found) << c.key;
    }
}

// Every prefix of a file, cut at any byte of either encoding, is read
// without fault, and a value cut short is never read in part.
TEST(RegFile, AnyPrefixIsReadAndAValueCutShortIsNone) {
    const std::string whole =
        kHeader + kKey + "\"list\"=hex(2):41,00,\\\r\n  42,00,00,00\r\n" + "\"v\"=\"a\\\\b\"\r\n";
    for (const std::string& file : {whole, Utf16Le(Widen(whole))}) {
        for (size_t length = 0; length <= file.size(); ++length) {
            const std::string found = Lookup(file.substr(0, length), "v");
            EXPECT_TRUE(found == "a\\b" || found[0] == '<') << length << ": " << found;
        }
        EXPECT_EQ(Lookup(file, "v"), "a\\b");
    }
}

}  // namespace
