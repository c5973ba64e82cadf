#include "reg_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Ends with a blank line, so a section can be appended directly.
const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic]\r\n";
// Markers of the table below for the answers whose text names the key or
// the value asked for.
const char kNoKey[] = "<no key>";
const char kNoValue[] = "<no value>";
const char kNotString[] = "<not a string>";

// What a lookup of `name` under `key` in a file of `bytes` answers: the
// string, or "<WHY>" in the words the user reads.
std::string Lookup(const std::string& bytes, const std::string& name,
                   const std::string& key = "SOFTWARE\\Tarvenic") {
    FILE* file = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), file);
    rewind(file);
    std::string value;
    const std::string why = LookUpRegistryString(file, key.c_str(), name.c_str(), &value);
    fclose(file);
    return why.empty() ? value : "<" + why + ">";
}

// Puts the byte order mark FF FE first, then each unit with its low byte first: U+20AC becomes AC
// 20. Surrogates are written as they come, so a test can pass unpaired ones. A caller that wants
// no mark cuts the first two bytes off.
std::string Utf16Le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Makes one UTF-16 unit of each byte without decoding UTF-8, so it is right for ASCII text only.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A file of the header, the key's section and `lines`.
std::string InKey(const std::string& lines) {
    return kHeader + kKey + lines;
}

// How a row's text is read: as its bytes, and, when it is ASCII text as
// regedit writes it in either form, as the same text in UTF-16LE too.
enum Encodings { kBoth, kAsWritten };

struct Case {
    const char* what;
    std::string file;
    std::string name;
    std::string key;
    std::string answer;
    Encodings encodings = kBoth;
};

const std::string kList = "\"list\"=hex:01,02,\\\r\n  03,04,\\\n";
const std::string kOther = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n";
const std::string kNoExport = "<cannot be read: not a registry export file>";
const std::string kTooLong = "<cannot be read: a line is longer than 1 MiB>";
const std::string kLongest = ";" + std::string(kMaxRegistryLineBytes - 1, 'c');
const std::string kBody = "\r\n; a comment\r\n" + kKey + "\"v\"=\"x\"\r\n";
const std::string kMerged = kKey + "\"a\"=\"1\"\r\n\"b\"=\"1\"\r\n\"c\"=\"1\"\r\n" + kOther +
                            "\"a\"=\"other\"\r\n" + kKey +
                            "\"B\"=\"2\"\r\n\"c\"=dword:00000002\r\n";
const std::string kFolded =
    "[hkey_local_machine\\Software\\TARVENIC\\\xC3\x84]\r\n\"Path\"=\"x\"\r\n";
const std::string kTarvenic = "SOFTWARE\\Tarvenic";

std::string Lf(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string Utf16Value(const std::u16string& value) {
    return Utf16Le(Widen(InKey("")) + u"\"v\"=\"" + value + u"\"\r\n");
}

// Each row as the lookup of `name` under `key` answers it.
const Case kCases[] = {
    // A value line of the key.
    {"a path", InKey("\"v\"=\"/lib/qv918e.so\"\r\n"), "v", kTarvenic, "/lib/qv918e.so"},
    {"escaped backslashes", InKey("\"v\"=\"C:\\\\lib\\\\qv918e.dll\"\r\n"), "v", kTarvenic,
     "C:\\lib\\qv918e.dll"},
    {"escaped quotes", InKey("\"v\"=\"say \\\"hi\\\"\"\r\n"), "v", kTarvenic, "say \"hi\""},
    {"an empty string", InKey("\"v\"=\"\"\r\n"), "v", kTarvenic, ""},
    {"blanks around", InKey("\"v\" = \"x\"  \r\n"), "v", kTarvenic, "x"},
    {"blanks before", InKey("  \"V\"=\"x\"\r\n"), "v", kTarvenic, "x"},
    // Every other form is some other type of value; an export deletes nothing.
    {"a deletion", InKey("\"v\"=-\r\n"), "v", kTarvenic, kNotString},
    {"a dword", InKey("\"v\"=dword:0000002a\r\n"), "v", kTarvenic, kNotString},
    {"hex", InKey("\"v\"=hex:00,ff,10\r\n"), "v", kTarvenic, kNotString},
    {"hex(2)", InKey("\"v\"=hex(2):25,00,50,00,00,00\r\n"), "v", kTarvenic, kNotString},
    {"hex(1)", InKey("\"v\"=hex(1):41,00,00,00\r\n"), "v", kTarvenic, kNotString},
    {"hex(7)", InKey("\"v\"=hex(7):61,00,00,00,00,00\r\n"), "v", kTarvenic, kNotString},
    {"bare text", InKey("\"v\"=text\r\n"), "v", kTarvenic, kNotString},
    {"no data", InKey("\"v\"=\r\n"), "v", kTarvenic, kNotString},
    // The value may hold 255 characters, as a buffer of 256 holds it.
    {"the longest value", InKey("\"v\"=\"" + std::string(255, 'p') + "\"\r\n"), "v", kTarvenic,
     std::string(255, 'p')},
    {"a value one longer", InKey("\"v\"=\"" + std::string(256, 'p') + "\"\r\n"), "v", kTarvenic,
     "<\"v\" is longer than 255 characters>"},
    // Lines that say nothing of "v".
    {"an unknown escape", InKey("\"v\"=\"unknown escape \\n\"\r\n"), "v", kTarvenic, kNoValue},
    {"an unterminated string", InKey("\"v\"=\"unterminated\r\n"), "v", kTarvenic, kNoValue},
    {"text after the string", InKey("\"v\"=\"x\" trailing\r\n"), "v", kTarvenic, kNoValue},
    {"a name alone", InKey("\"v\"\r\n"), "v", kTarvenic, kNoValue},
    {"no equals sign", InKey("\"v\"\"x\"\r\n"), "v", kTarvenic, kNoValue},
    {"a name cut short", InKey("\"v\\\r\n"), "v", kTarvenic, kNoValue},
    {"an unquoted name", InKey("v=\"x\"\r\n"), "v", kTarvenic, kNoValue},
    {"a comment", InKey("; \"v\"=\"x\"\r\n"), "v", kTarvenic, kNoValue},
    {"the default value", InKey("@=\"default\"\r\n"), "v", kTarvenic, kNoValue},
    // A line that says nothing leaves what came before it, and what comes after.
    {"the value before an unterminated string",
     InKey("\"v\"=\"1\"\r\n\"v\"=\"unterminated\r\n\"w\"=\"2\"\r\n"), "v", kTarvenic, "1"},
    {"the value after an unterminated string",
     InKey("\"v\"=\"1\"\r\n\"v\"=\"unterminated\r\n\"w\"=\"2\"\r\n"), "w", kTarvenic, "2"},
    {"the value before text after a string",
     InKey("\"v\"=\"1\"\r\n\"v\"=\"x\" trailing\r\n\"w\"=\"2\"\r\n"), "v", kTarvenic, "1"},
    {"the value after text after a string",
     InKey("\"v\"=\"1\"\r\n\"v\"=\"x\" trailing\r\n\"w\"=\"2\"\r\n"), "w", kTarvenic, "2"},
    {"the value before a name alone", InKey("\"v\"=\"1\"\r\n\"v\"\r\n\"w\"=\"2\"\r\n"), "v",
     kTarvenic, "1"},
    {"the value after a name alone", InKey("\"v\"=\"1\"\r\n\"v\"\r\n\"w\"=\"2\"\r\n"), "w",
     kTarvenic, "2"},
    {"the value before a bare @", InKey("\"v\"=\"1\"\r\n@\r\n\"w\"=\"2\"\r\n"), "v", kTarvenic,
     "1"},
    {"the value after a bare @", InKey("\"v\"=\"1\"\r\n@\r\n\"w\"=\"2\"\r\n"), "w", kTarvenic, "2"},
    // The lines after a list's trailing "\" belong to it, whatever they hold,
    // up to the next section.
    {"a value after the list", InKey(kList + "\t05\r\n\"v\"=\"yes\"\r\n"), "v", kTarvenic, "yes"},
    {"a value line continuing it", InKey(kList + "\"v\"=\"no\"\r\n"), "v", kTarvenic, kNoValue},
    {"a section ending it", InKey(kList + kOther + "\"v\"=\"other\"\r\n"), "v", kTarvenic,
     kNoValue},
    {"the section it ended", InKey(kList + kOther + "\"v\"=\"other\"\r\n"), "v", "SOFTWARE\\Other",
     "other"},
    {"the key again after it", InKey(kList + kKey + "\"v\"=\"again\"\r\n"), "v", kTarvenic,
     "again"},
    // Every encoding and line end.
    {"UTF-8, CRLF", "Windows Registry Editor Version 5.00" + kBody, "v", kTarvenic, "x"},
    {"UTF-8, LF", Lf("Windows Registry Editor Version 5.00\r\n" + kBody), "v", kTarvenic, "x"},
    {"UTF-8 with BOM", "\xEF\xBB\xBFWindows Registry Editor Version 5.00" + kBody, "v", kTarvenic,
     "x", kAsWritten},
    {"UTF-16LE with BOM", Utf16Le(Widen("Windows Registry Editor Version 5.00" + kBody)), "v",
     kTarvenic, "x", kAsWritten},
    {"REGEDIT4", "REGEDIT4" + kBody, "v", kTarvenic, "x"},
    {"a header with blanks", "  REGEDIT4 \t" + kBody, "v", kTarvenic, "x"},
    {"the last line without its end", "REGEDIT4" + kBody.substr(0, kBody.size() - 2), "v",
     kTarvenic, "x"},
    // UTF-16 text comes back as UTF-8.
    {"Latin letters", Utf16Value(u"Gr\u00fc\u00dfe"), "v", kTarvenic,
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     kAsWritten},
    {"a euro sign", Utf16Value(u"\u20ac"), "v", kTarvenic, "\xE2\x82\xAC", kAsWritten},
    {"a surrogate pair", Utf16Value(u"A\U0001F600"), "v", kTarvenic, "A\xF0\x9F\x98\x80",
     kAsWritten},
    {"a high surrogate alone", Utf16Value(std::u16string(u"a") + char16_t{0xD800} + u"b"), "v",
     kTarvenic,
     "a\xEF\xBF\xBD"
     "b",
     kAsWritten},
    {"a low surrogate alone", Utf16Value(std::u16string(u"a") + char16_t{0xDC00}), "v", kTarvenic,
     "a\xEF\xBF\xBD", kAsWritten},
    // Without its header a file is no export; it is read no further.
    {"no header", kKey + "\"v\"=\"x\"\r\n", "v", kTarvenic, kNoExport},
    {"empty", "", "v", kTarvenic, kNoExport},
    {"header on the second line", "\r\n" + InKey("\"v\"=\"x\"\r\n"), "v", kTarvenic, kNoExport},
    {"other version", "Windows Registry Editor Version 4.00\r\n" + kKey + "\"v\"=\"x\"\r\n", "v",
     kTarvenic, kNoExport},
    {"lower case", "regedit4\r\n" + kKey + "\"v\"=\"x\"\r\n", "v", kTarvenic, kNoExport},
    {"UTF-16LE without BOM", Utf16Le(u"REGEDIT4\r\n").substr(2) + kKey + "\"v\"=\"x\"\r\n", "v",
     kTarvenic, kNoExport, kAsWritten},
    {"UTF-16BE", "\xFE\xFF" + Utf16Le(u"\u5200\u4500").substr(2), "v", kTarvenic, kNoExport,
     kAsWritten},
    {"zero bytes", std::string(4096, '\0'), "v", kTarvenic, kNoExport},
    // A line of more than kMaxRegistryLineBytes fails the whole lookup,
    // wherever it stands; one of that length exactly is read.
    {"a comment of the longest length", kHeader + kLongest + "\r\n" + kKey + "\"v\"=\"x\"\r\n", "v",
     kTarvenic, "x"},
    {"a comment one byte longer", kHeader + kLongest + "c\r\n" + kKey + "\"v\"=\"x\"\r\n", "v",
     kTarvenic, kTooLong},
    {"in another key, after the key", InKey("\"v\"=\"x\"\r\n" + kOther + kLongest + "c\r\n"), "v",
     kTarvenic, kTooLong},
    {"the last line, without its end", InKey("\"v\"=\"x\"\r\n" + kLongest + "c"), "v", kTarvenic,
     kTooLong},
    {"a first line that long", std::string(kMaxRegistryLineBytes + 1, ' '), "v", kTarvenic,
     kTooLong},
    // A section that names no key of this hive leaves the values after it
    // without a key, rather than adding them to the one before.
    {"another hive", InKey("[HKEY_CURRENT_USER\\SOFTWARE\\Tarvenic]\r\n\"v\"=\"stray\"\r\n"), "v",
     kTarvenic, kNoValue},
    {"HKLM", InKey("[HKLM\\SOFTWARE\\Tarvenic]\r\n\"v\"=\"stray\"\r\n"), "v", kTarvenic, kNoValue},
    {"a longer hive name",
     InKey("[HKEY_LOCAL_MACHINE_X\\SOFTWARE\\Tarvenic]\r\n\"v\"=\"stray\"\r\n"), "v", kTarvenic,
     kNoValue},
    {"a doubled backslash",
     InKey("[HKEY_LOCAL_MACHINE\\SOFTWARE\\\\Tarvenic]\r\n\"v\"=\"stray\"\r\n"), "v", kTarvenic,
     kNoValue},
    {"a trailing backslash",
     InKey("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\]\r\n\"v\"=\"stray\"\r\n"), "v", kTarvenic,
     kNoValue},
    {"no closing bracket", InKey("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\r\n\"v\"=\"stray\"\r\n"),
     "v", kTarvenic, kNoValue},
    {"a deletion of a key", InKey("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"v\"=\"stray\"\r\n"),
     "v", kTarvenic, kNoValue},
    // Later sections of the key add to it; later values replace earlier ones.
    {"a value of an earlier section", kHeader + kMerged, "a", kTarvenic, "1"},
    {"a value replaced", kHeader + kMerged, "b", kTarvenic, "2"},
    {"a value replaced by another type", kHeader + kMerged, "c", kTarvenic, kNotString},
    // Key paths and value names match without regard to ASCII case, and
    // beyond ASCII case is not folded.
    {"upper-case name", kHeader + kFolded, "PATH", "SOFTWARE\\tarvenic\\\xC3\x84", "x", kAsWritten},
    {"lower-case name", kHeader + kFolded, "path", "software\\Tarvenic\\\xC3\x84", "x", kAsWritten},
    {"another letter beyond ASCII", kHeader + kFolded, "path", "SOFTWARE\\Tarvenic\\\xC3\xA4",
     kNoKey, kAsWritten},
    // As an export holds every key it names in a section of its own, a key is
    // there when its section is; the hive and the key's parents are not.
    {"the key", InKey("\"v\"=\"x\"\r\n"), "v", kTarvenic, "x"},
    {"the hive", InKey("\"v\"=\"x\"\r\n"), "v", "", kNoKey},
    {"a parent", InKey("\"v\"=\"x\"\r\n"), "v", "SOFTWARE", kNoKey},
    {"a subkey", InKey("\"v\"=\"x\"\r\n"), "v", "SOFTWARE\\Tarvenic\\Drivers", kNoKey},
    {"a prefix of the name", InKey("\"v\"=\"x\"\r\n"), "v", "SOFTWARE\\Tarv", kNoKey},
    {"a prefix of a parent", InKey("\"v\"=\"x\"\r\n"), "v", "SOFT", kNoKey},
    {"another key", InKey("\"v\"=\"x\"\r\n"), "v", "SYSTEM", kNoKey},
    {"a trailing backslash", InKey("\"v\"=\"x\"\r\n"), "v", "SOFTWARE\\", kNoKey},
    {"a leading backslash", InKey("\"v\"=\"x\"\r\n"), "v", "\\SOFTWARE", kNoKey},
};

// The answer a row stands for, its marker given in full.
std::string Answer(const Case& c) {
    const std::string quoted = "\"" + c.name + "\"";
    return c.answer == kNoKey       ? "<no key HKEY_LOCAL_MACHINE\\" + c.key + ">"
           : c.answer == kNoValue   ? "<no value " + quoted + ">"
           : c.answer == kNotString ? "<" + quoted + " is not a string>"
                                    : c.answer;
}

// Each row in each of its encodings; a file that is unreadable is so for
// whatever key is asked, the hive too.
TEST(RegFile, AnswersEachCase) {
    for (const Case& c : kCases) {
        std::vector<std::string> files = {c.file};
        if (c.encodings == kBoth) {
            files.push_back(Utf16Le(Widen(c.file)));
        }
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string& file = files[i];
            const char* encoding = i == 0 ? "as written" : "in UTF-16LE";
            EXPECT_EQ(Lookup(file, c.name, c.key), Answer(c)) << c.what << ", " << encoding;
            if (c.answer.rfind("<cannot be read", 0) == 0) {
                EXPECT_EQ(Lookup(file, c.name, ""), c.answer) << c.what << ", " << encoding;
            }
        }
    }
}

// Every prefix of a file, cut at any byte of either encoding, is read
// without fault, and a value cut short is never read in part.
TEST(RegFile, AnyPrefixIsReadAndAValueCutShortIsNone) {
    const std::string whole =
        kHeader + kKey + "\"list\"=hex(2):41,00,\\\r\n  42,00,00,00\r\n" + "\"v\"=\"a\\\\b\"\r\n";
    // In UTF-16 every odd length cuts a unit in half.
    for (const std::string& file : {whole, Utf16Le(Widen(whole))}) {
        for (size_t length = 0; length <= file.size(); ++length) {
            const std::string found = Lookup(file.substr(0, length), "v");
            // A cut inside the quotes leaves an unterminated string and so no value. Once the
            // closing quote is there, the full value may be read even without its line end. An
            // empty answer fails too, as its first character is then the terminating zero.
            EXPECT_TRUE(found == "a\\b" || found[0] == '<') << length << ": " << found;
        }
        // The loop accepts a "<" answer at any length, so the whole file is checked once more for
        // its value.
        EXPECT_EQ(Lookup(file, "v"), "a\\b");
    }
}

}  // namespace
