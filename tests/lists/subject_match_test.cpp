/*
 * Checks that SubjectTexts, which fetches each subject text through a callback, reaches the same
 * verdict as EntryMatches on lower-cased pattern lists, reading only the subjects it needs.
 * CountedSubjects wraps that callback to count fetches per subject index, so tests can check which
 * fields were read and how often. ListOf builds lists through AddListLine, and LowerCasedPatterns
 * prepares them before MatchesAny sees them.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>

#include "lists/subject_match.h"

namespace {

// Each line goes through AddListLine with the same minimum field count, in the order given.
EntryList ListOf(std::initializer_list<const char*> lines, std::size_t minimumFields) {
    EntryList list;
    for (const char* line : lines) AddListLine(line, minimumFields, list);
    return list;
}

// Subjects that remember which of them were read, and how often.
struct CountedSubjects {
    // The lambda must use this->texts because the parameter shadows the member and is moved from.
    // The member texts is declared before subjects, so it is already filled when subjects takes
    // its size. The lambda captures this, so the object must stay where it was built.
    explicit CountedSubjects(std::vector<std::string> texts)
        : texts(std::move(texts)), subjects(this->texts.size(), [this](std::size_t subject) {
              // Every fetch counts one read of that index before the text is returned, so reads
              // maps each index to its number of fetches.
              ++reads[subject];
              return this->texts[subject];
          }) {}
    // Drops the counts and keeps the set of fetched indices, for tests that care which subjects
    // were read rather than how often.
    std::set<std::size_t> Read() const {
        std::set<std::size_t> read;
        for (const auto& [subject, count] : reads) read.insert(subject);
        return read;
    }
    std::vector<std::string> texts;
    std::map<std::size_t, int> reads;
    SubjectTexts subjects;
};

// The four subjects by index are file name, path, product and maker; the game leaves the last two
// empty.
const std::vector<std::string> kNotepad = {"Notepad.EXE", "C:\\Windows\\notepad.exe", "Microsoft Windows",
                                           "Microsoft Corporation"};
const std::vector<std::string> kGame = {"game.exe", "D:\\Games\\Game.exe", "", ""};

TEST(SubjectTexts, AnswersAsEntryMatchesDoesOnTheSameTexts) {
    const std::initializer_list<const char*> lists[] = {
        {"notepad.exe,*,*,*"},
        {"NOTEPAD.exe,*,*,*"},
        {"game.exe,*,*,*", "notepad.exe,c:\\windows\\*,*,*"},
        {"*,*,microsoft*,*"},
        {"*,*,*,*Corp?ration"},
        {"*,*,*,?*"},     // needs a non-empty maker: the game has none
        {"**,**,**,**"},  // only stars: every text, the empty one included
        {"*,*,?,*"},
        {"*,\"d:\\games\\*\",*,*,extra,fields"},
        {"notepad.exe,*,*,Google*", "*,*,*,Microsoft*"},
        {"other.exe,*,*,*"},
    };
    // The expected verdict comes from EntryMatches on the list as written, and the checked one
    // from MatchesAny on its lower-cased copy, for both programs.
    for (const auto& lines : lists) {
        const EntryList list = ListOf(lines, kProgramEntryFields);
        const EntryList lowerCased = LowerCasedPatterns(list, kProgramEntryFields);
        for (const auto& texts : {kNotepad, kGame}) {
            const bool expected = std::any_of(list.begin(), list.end(), [&](const ListEntry& entry) {
                return EntryMatches(entry, {texts[0], texts[1], texts[2], texts[3]});
            });
            CountedSubjects counted(texts);
            EXPECT_EQ(expected, counted.subjects.MatchesAny(lowerCased)) << *lines.begin() << " / " << texts[0];
        }
    }
}

// Worked case: with a.exe, b.exe and d:\* lines on the game, field 0 fails for the first two
// lines. The third line needs only the path, so the read set is {0, 1}, and it still reads index 0
// once. Fields of stars only are never fetched.
TEST(SubjectTexts, ReadsASubjectOnlyWhenAPatternNeedsItAndTheFieldsBeforeMatched) {
    const struct {
        std::initializer_list<const char*> lines;
        std::vector<std::string> texts;
        bool matches;
        std::set<std::size_t> read;
    } cases[] = {
        {{"notepad.exe,*,*,*"}, kNotepad, true, {0}},
        {{"notepad.exe,*,*,*"}, kGame, false, {0}},
        {{"notepad.exe,*,*,Microsoft*"}, kNotepad, true, {0, 3}},
        {{"notepad.exe,*,*,Microsoft*"}, kGame, false, {0}},  // the maker of a game is never read
        {{"*,*,Tarvelo,Tarvelo"}, kGame, false, {2}},         // stops at the product
        {{"*,c:\\windows\\*,*,*"}, kNotepad, true, {1}},
        {{"*,*,*,*"}, kGame, true, {}},
        {{"**,*,***,*"}, kGame, true, {}},
        {{"a.exe,*,*,x", "b.exe,*,*,y", "*,d:\\*,*,*"}, kGame, true, {0, 1}},
    };
    for (const auto& c : cases) {
        CountedSubjects counted(c.texts);
        EXPECT_EQ(c.matches, counted.subjects.MatchesAny(LowerCasedPatterns(ListOf(c.lines, 4), 4)))
            << *c.lines.begin() << " / " << c.texts[0];
        EXPECT_EQ(c.read, counted.Read()) << *c.lines.begin() << " / " << c.texts[0];
    }
}

// Two lists, two Text calls and ReadAll still leave exactly one fetch per index, so texts persist
// across lists. Text returns the original case even though matching used "*corporation".
TEST(SubjectTexts, ReadsEachSubjectOnceForEveryListAndKeepsItsLetterCase) {
    CountedSubjects counted(kNotepad);
    const EntryList list = LowerCasedPatterns(ListOf({"*,*,*,Google*", "*,*,*,Microsoft*"}, 4), 4);
    const EntryList exclusion = LowerCasedPatterns(ListOf({"*,*,*,*corporation"}, 4), 4);
    EXPECT_TRUE(counted.subjects.MatchesAny(list));
    EXPECT_TRUE(counted.subjects.MatchesAny(exclusion));
    EXPECT_EQ("Microsoft Corporation", counted.subjects.Text(3));
    EXPECT_EQ("C:\\Windows\\notepad.exe", counted.subjects.Text(1));
    counted.subjects.ReadAll();
    EXPECT_EQ((std::map<std::size_t, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}), counted.reads);
}

TEST(SubjectTexts, LowerCasesNonLatinLettersUnderTheProgramsCodePage) {
    // Stops the test at once unless the ANSI code page is UTF-8, which the lower-casing of
    // Cyrillic depends on.
    ASSERT_EQ(65001u, ::GetACP());
    CountedSubjects counted({"ИГРА.exe", "", "", ""});
    EXPECT_TRUE(counted.subjects.MatchesAny(LowerCasedPatterns(ListOf({"игра.EXE,*,*,*"}, 4), 4)));
}

TEST(LowerCasedPatterns, KeepsOnlyTheFieldsMatchingUses) {
    // The quoted third field keeps its comma, the fourth field is dropped, and every kept field is
    // lower-cased.
    const EntryList list = ListOf({"Svc,Display Name,\"C:\\Path, With Comma\",Extra"}, kServiceEntryFields);
    EXPECT_EQ((EntryList{{"svc", "display name", "c:\\path, with comma"}}),
              LowerCasedPatterns(list, kServiceEntryFields));
}

}  // namespace
