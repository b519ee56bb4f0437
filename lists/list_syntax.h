#pragma once
// The syntax of the list files and wildcard matching. Builds without windows.h (only the
// lower-casing differs by platform), so it can be compiled natively for fuzzing.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The non-empty fields of one list line, in order. Service entries: name, display name, binary
// path. Program entries: file name, full path, ProductName, CompanyName.
using ListEntry = std::vector<std::string>;
using EntryList = std::vector<ListEntry>;

inline constexpr std::size_t kServiceEntryFields = 3;
inline constexpr std::size_t kProgramEntryFields = 4;

// Splits at commas outside double quotes; every quote also ends the field in progress; empty
// fields are dropped; fields are not trimmed.
std::vector<std::string> SplitListLine(std::string_view line);

// Applies the line rules (trim spaces/CR/LF at both ends, skip empty and "##" lines, split, skip
// lines with fewer than minimumFields) and appends the entry, if any, to list.
void AddListLine(std::string_view line, std::size_t minimumFields, EntryList& list);

// Spaces, CR and LF removed from both ends of a line; tabs and other white space stay.
std::string_view TrimLine(std::string_view line);

// Longer lines are cut into pieces this long, each read as a line of its own: list and state files
// have always been read so, and existing files keep their meaning.
inline constexpr std::size_t kLinePieceLength = 2499;

// Cuts the content of a list or state file into its lines, trims each (TrimLine) and drops the
// blank ones. A UTF-8 byte-order mark at the start is no part of the first line. LF, CR LF or a
// run of zero bytes ends a line; past kLinePieceLength bytes a line is cut, and each piece counts as
// a line of its own.
std::vector<std::string> SplitIntoLines(std::string_view content);

// One line of SplitIntoLines with the place in the content where its piece begins (before
// trimming), so that the content can be cut off there.
struct LinePiece {
    std::string text;
    std::size_t offset = 0;
};
std::vector<LinePiece> SplitIntoLinePieces(std::string_view content);

// Adds the entry of each of the content's lines (SplitIntoLines) by the line rules of AddListLine.
void AddListText(std::string_view content, std::size_t minimumFields, EntryList& list);

// True when the pattern ('*' any run, '?' one character) matches the whole text, byte for byte.
bool WildcardMatch(std::string_view pattern, std::string_view text);

// Lower-cases by the platform's ANSI rules (CharLowerA on Windows).
std::string LowerCase(std::string_view text);

// True when each of the first subjects.size() fields matches its subject, ignoring case.
bool EntryMatches(const ListEntry& entry, std::initializer_list<std::string_view> subjects);
