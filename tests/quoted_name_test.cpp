#include "quoted_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// As GNU ls --quoting-style=shell-escape shows the same names.
TEST(QuotedName, QuotesAsLsDoesWhereATerminalWouldActOnAByte) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain.zrl", "plain.zrl"},
        {"with blanks and 'quotes'.zrl", "with blanks and 'quotes'.zrl"},
        {"C:\\data\\rec.zrl", "C:\\data\\rec.zrl"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac.zrl", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac.zrl"},
        {"latin-1 \xe9t\xe9", "latin-1 \xe9t\xe9"},
        {"", ""},
        {"a\nb", "'a'$'\\n''b'"},
        {"\tx", "''$'\\t''x'"},
        {"end\n", "'end'$'\\n'"},
        {"e\x1b[31m", "'e'$'\\033''[31m'"},
        {"d\x7f", "'d'$'\\177'"},
        {"a\n\tb", "'a'$'\\n\\t''b'"},
        {"x\a\b\f\r\v\x01", "'x'$'\\a\\b\\f\\r\\v\\001'"},
        {"q'u\nz", "'q'\\''u'$'\\n''z'"},
        {"\n'", "''$'\\n'\\'''"},
        {"'\n", "''\\'''$'\\n'"},
        {"\\\n", "'\\'$'\\n'"},
        {"c1\xc2\x9b", "'c1'$'\\302\\233'"},
        {std::string("nul\0byte", 8), "'nul'$'\\000''byte'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuotedName(c.name), c.shown) << c.name;
    }
}

}  // namespace
