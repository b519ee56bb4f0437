/*
 * Tests WildcardMatch as a byte-wise match of the whole text, where '*' spans any run of bytes,
 * including none, and '?' exactly one byte. It does no case folding and has no escapes. LowerCase
 * is checked under the UTF-8 ANSI code page. EntryMatches is checked for case-insensitive matching
 * of each field against three or four subjects.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "lists/list_syntax.h"

namespace {

struct MatchCase {
    const char* pattern;
    const char* text;
    bool matches;
};

TEST(WildcardMatch, MatchesTheWholeTextByteForByte) {
    // For "*ab" against "aab", a scan that takes the first 'a' meets 'a' where 'b' is needed. It
    // has to let '*' absorb that byte and retry from the second 'a'.
    const MatchCase cases[] = {
        {"a*b?d", "axxbcd", true},
        {"a*b?d", "abzd", true},
        {"a*b?d", "abd", false},
        {"*", "", true},
        {"**", "", true},
        {"?", "", false},
        {"*?", "", false},
        {"*?", "x", true},
        {"", "", true},
        {"", "a", false},
        {"notepad.exe", "notepad.exe", true},
        {"notepad.exe", "notepad.ex", false},  // the whole text, not a prefix
        {"notepad.ex", "notepad.exe", false},
        {"otepad.exe", "notepad.exe", false},
        {"*.exe", "c:\\games\\game.exe", true},
        {"*.exe", "game.exe.bak", false},
        {"c:\\program files\\*\\*.exe", "c:\\program files\\a\\b\\x.exe", true},
        {"*a*b", "xaybab", true},  // needs going back past a first partial match
        {"*ab", "aab", true},
        {"a*a*a", "aaaa", true},
        {"a*a*a", "aa", false},
        {"*x*", "abc", false},
        {"a?c", "a?c", true},  // no escape: '?' and '*' in the text are ordinary bytes
        {"A", "a", false},     // no case folding here: callers lower-case both sides
        // '?' is one byte, so one two-byte UTF-8 letter needs two of them.
        {"?", "\xD0\xB8", false},
        {"??", "\xD0\xB8", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.matches, WildcardMatch(c.pattern, c.text)) << '"' << c.pattern << "\" vs \"" << c.text << '"';
    }
}

TEST(LowerCase, FollowsTheUtf8CodePage) {
    // The byte strings are upper- and lower-case UTF-8 letters, so LowerCase must follow the code
    // page rather than only ASCII.
    ASSERT_EQ(65001u, ::GetACP());
    EXPECT_EQ("notepad.exe", LowerCase("NOTEPAD.EXE"));
    // "ИГРА.EXE" -> "игра.exe"; "Ä" -> "ä"
    EXPECT_EQ("\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.exe", LowerCase("\xD0\x98\xD0\x93\xD0\xA0\xD0\x90.EXE"));
    EXPECT_EQ("\xC3\xA4", LowerCase("\xC3\x84"));
    EXPECT_EQ("", LowerCase(""));
}

struct EntryCase {
    const char* name;
    ListEntry entry;
    std::vector<std::string> subjects;
    bool matches;
};

// Precondition: s holds three or four texts; any size other than three takes the four-subject
// overload.
bool Matches(const ListEntry& entry, const std::vector<std::string>& s) {
    if (s.size() == 3) return EntryMatches(entry, {s[0], s[1], s[2]});
    return EntryMatches(entry, {s[0], s[1], s[2], s[3]});
}

TEST(EntryMatches, EveryFieldMustMatchItsSubjectIgnoringCase) {
    const std::string path = "C:\\Windows\\notepad.exe";
    // An entry with more fields than subjects ignores the extra fields, but one with fewer fields
    // than subjects never matches. Both pattern and subject are compared without regard to case.
    const EntryCase cases[] = {
        {"upper-case pattern", {"NOTEPAD.EXE", "*", "*", "*"}, {"notepad.exe", path, "", ""}, true},
        {"mixed-case subject", {"notepad.exe", "*", "*", "*"}, {"Notepad.EXE", path, "", ""}, true},
        {"path pattern", {"*", "c:\\windows\\*", "*", "*"}, {"notepad.exe", path, "", ""}, true},
        {"second field fails", {"notepad.exe", "d:\\*", "*", "*"}, {"notepad.exe", path, "", ""}, false},
        {"last field fails", {"*", "*", "*", "Microsoft*"}, {"notepad.exe", path, "", "Wine"}, false},
        {"empty subject needs '*'", {"*", "*", "?*", "*"}, {"notepad.exe", path, "", ""}, false},
        {"Cyrillic file name",
         {"\xD0\x98\xD0\x93\xD0\xA0\xD0\x90.EXE", "*", "*", "*"},
         {"\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.exe", "", "", ""},
         true},
        {"service entry",
         {"spooler", "print*", "*spoolsv.exe"},
         {"Spooler", "Print Spooler", "C:\\x\\spoolsv.exe"},
         true},
        {"fields beyond the subjects are not consulted", {"spooler", "*", "*", "never"}, {"Spooler", "", ""}, true},
        {"an entry shorter than the subjects", {"spooler", "*"}, {"Spooler", "", ""}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.matches, Matches(c.entry, c.subjects)) << c.name;
}

}  // namespace
