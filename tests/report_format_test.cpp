/*
 * Checks how facts about a file become text, from single values up to a whole report. JsonString
 * and the fact builders are tested alone first, above all on input that has no JSON form, where a
 * fact must take the kind kNone. The last test then passes one list of facts to both PlainReport
 * and JsonReport and compares the complete output.
 */
#include "report_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "file_time_calendar.h"

namespace {

TEST(JsonString, IsValidJsonForAnyBytes) {
    struct Case {
        std::string bytes;
        std::string json;
    };
    const Case cases[] = {
        {"plain.zrl", "\"plain.zrl\""},
        {"C:\\data\\\"q\".zrl", "\"C:\\\\data\\\\\\\"q\\\".zrl\""},
        {"tab\tnew\nline\x01\x1f", "\"tab\\tnew\\nline\\u0001\\u001f\""},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x88",
         "\"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x88\""},
        {"latin-1 \xe9t\xe9", "\"latin-1 \\ufffdt\\ufffd\""},
        {"overlong \xc0\xaf", "\"overlong \\ufffd\\ufffd\""},
        {"surrogate \xed\xa0\x80", "\"surrogate \\ufffd\\ufffd\\ufffd\""},
        {"cut short \xe2\x82", "\"cut short \\ufffd\\ufffd\""},
        {"past U+10FFFF \xf4\x90\x80\x80", "\"past U+10FFFF \\ufffd\\ufffd\\ufffd\\ufffd\""},
        {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonString(c.bytes), c.json) << c.bytes;
    }
}

TEST(TimeFact, IsoTimeToThe100NanosecondsOfAFiletime) {
    // Midnight after the last day of 9999, hence the added day: the first tick whose year would
    // need five digits.
    constexpr uint64_t kEndOf9999 = (DaysSince1601(9999, 12, 31) + 1) * kTicksPerDay;
    struct Case {
        uint64_t fileTime;
        const char* iso;  // null: no time that can be written
    };
    // A tick is 100 ns, so adding 155000001 of them moves the time on by 15.5000001 seconds, and
    // the last digit shows that no tick is lost to rounding.
    const Case cases[] = {
        {0, "1601-01-01T00:00:00.0000000Z"},
        {133604082000000000ULL, "2024-05-17T08:30:00.0000000Z"},
        {133604082000000000ULL + 155000001, "2024-05-17T08:30:15.5000001Z"},
        {kEndOf9999 - 1, "9999-12-31T23:59:59.9999999Z"},
        {kEndOf9999, nullptr},
        {~uint64_t{0}, nullptr},
    };
    for (const Case& c : cases) {
        const Fact fact = TimeFact("start", c.fileTime);
        if (c.iso == nullptr) {
            EXPECT_EQ(fact.kind, Fact::kNone) << c.fileTime;
        } else {
            EXPECT_EQ(fact.kind, Fact::kText) << c.fileTime;
            EXPECT_EQ(fact.value, c.iso);
        }
    }
}

TEST(NumberFact, ShortestDigitsAndNullWhereJsonHasNoNumber) {
    EXPECT_EQ(NumberFact("f", 1000.0).value, "1000");
    EXPECT_EQ(NumberFact("f", 0.1).value, "0.1");
    // These 17 digits are the fewest that read back as the same double.
    EXPECT_EQ(NumberFact("f", 20000.0 / 1500.0).value, "13.333333333333334");
    EXPECT_EQ(NumberFact("f", -2.5e-300).value, "-2.5e-300");
    EXPECT_EQ(NumberFact("f", std::numeric_limits<double>::quiet_NaN()).kind, Fact::kNone);
    EXPECT_EQ(NumberFact("f", -std::numeric_limits<double>::infinity()).kind, Fact::kNone);
    // A zero divisor or a rate of zero or infinity gives no fact, not a zero or an infinity.
    EXPECT_EQ(SecondsFact(100, 0, 1000.0).kind, Fact::kNone);
    EXPECT_EQ(SecondsFact(100, 2, 0.0).kind, Fact::kNone);
    EXPECT_EQ(SecondsFact(100, 2, std::numeric_limits<double>::infinity()).kind, Fact::kNone);
    // 100 / -2 / 100 is -0.5: a negative divisor is accepted here, while FramesFact refuses one.
    EXPECT_EQ(SecondsFact(100, -2, 100.0).value, "-0.5");
    EXPECT_EQ(FramesFact(11, 3).value, "3");  // a partial frame does not count
    EXPECT_EQ(FramesFact(11, 0).kind, Fact::kNone);
    EXPECT_EQ(FramesFact(11, -3).kind, Fact::kNone);
}

TEST(Report, PlainLinesAndOneJsonObjectSayTheSame) {
    // Covers each kind of fact with the two forms it takes. Plain lines turn the underscores of a
    // name into blanks and leave quotes as they are, flags read yes or no against true or false,
    // and the infinite number becomes "unknown" in one and null in the other.
    const FileReport report = {TextFact("file", "a \"b\".zrl"), IntegerFact("sector_size", 512),
                               FlagFact("cycle_mode", true), FlagFact("other", false),
                               NumberFact("seconds", std::numeric_limits<double>::infinity())};
    EXPECT_EQ(
        PlainReport(report),
        "file: a \"b\".zrl\nsector size: 512\ncycle mode: yes\nother: no\nseconds: unknown\n");
    EXPECT_EQ(JsonReport(report),
              "{\"file\":\"a \\\"b\\\".zrl\",\"sector_size\":512,\"cycle_mode\":true,"
              "\"other\":false,\"seconds\":null}\n");
}

}  // namespace
