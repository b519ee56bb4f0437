/*
 * Checks the three readings of a version text. ReadVersionNumber reads a leading decimal number
 * loosely. IsNewerVersion compares two texts by that number. PublishedVersion accepts only digits,
 * a dot and digits, ended by white space or the end of the text.
 */
#include <gtest/gtest.h>

#include "online/version_compare.h"

namespace {

TEST(VersionCompare, ReadsTheLeadingDecimalNumber) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1.09", 1.09}, {"1.10\r\n", 1.1}, {" \t\r\n\r\n  2.5 beta", 2.5},
        {"v1.2", 0.0},  {"", 0.0},         {"+1.5", 1.5},
        {"1e1", 10.0},  {"1.2.3", 1.2},    {".5", 0.5},
        {"-3", -3.0},   {"1,10", 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.expected, ReadVersionNumber(c.text)) << '"' << c.text << '"';
}

TEST(VersionCompare, NewerOnlyWhenStrictlyGreaterAsANumber) {
    const struct {
        const char* published;
        const char* own;
        bool newer;
    } cases[] = {
        {"1.10", "1.09", true},
        {"1.09", "1.09", false},
        {"1.9", "1.09", true},
        {"1.1", "1.10", false},
        {"1.10", "1.9", false},
        {"1.08", "1.09", false},
        {"\r\n  1.10", "1.09", true},
        {"Version 2", "1.09", false},
        {"0.1", "", true},
        {"", "", false},
        {"<html>404</html>", "1.09", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.newer, IsNewerVersion(c.published, c.own)) << '"' << c.published << "\" vs \"" << c.own << '"';
    }
}

TEST(VersionCompare, TakesOnlyAVersionInTheProgramsNotationFromTheAnswer) {
    const struct {
        const char* text;
        const char* version;
    } cases[] = {
        {"1.10", "1.10"},
        {"1.10\r\nWhat's new: faster boosts", "1.10"},
        {" \t\r\n\r\n  2.5 beta", "2.5"},
        {"\f\v 1.10", "1.10"},  // form and vertical feeds are white space too
        {"1.10\fnotes", "1.10"},
        {"2.0 is out!", "2.0"},
        // An error page sent with status 200 starts with a number, but not in the version's notation.
        {"404 Not Found", ""},
        {"500\tInternal Server Error\r\n", ""},
        {"\f404 Not Found", ""},
        {"2", ""},
        {"1.", ""},
        {"1.2.3", ""},
        {"1.10Download now at http://elsewhere.example", ""},
        {"1.10-beta", ""},
        {"0012345678901234.5", ""},  // longer than any version
        {"1234567890.12345", "1234567890.12345"},
        {"v1.2", ""},
        {"Version 2", ""},
        {"", ""},
        {"\r\n", ""},
        {".5", ""},
        {"+1.5", ""},
        {"-3", ""},
        {"inf", ""},
        {"0x20", ""},
        {"<html>404</html>", ""},
        {"\xEF\xBB\xBF"
         "1.10\r\n",
         "1.10"},  // saved as "UTF-8 with BOM"
        {" \xEF\xBB\xBF"
         "1.10",
         ""},  // a mark is one only at the very start
    };
    for (const auto& c : cases) EXPECT_EQ(c.version, PublishedVersion(c.text)) << '"' << c.text << '"';
}

}  // namespace
