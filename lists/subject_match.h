#pragma once
// Matching one service or program against the lists while reading its subject texts (a service's
// configured path, a program's path and version strings) only when a pattern asks for them, and
// each at most once. A field made only of '*' matches every text, so it needs no subject; the
// fields of an entry are compared in order and the comparison stops at the first that fails, so a
// later, dearer subject is read only for entries whose earlier fields matched. The answers are
// those of EntryMatches on the same texts.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "lists/list_syntax.h"

// The list as matching uses it: each entry's first fieldCount patterns lower-cased, once.
EntryList LowerCasedPatterns(const EntryList& list, std::size_t fieldCount);

class SubjectTexts {
public:
    // Gives the text of one subject (0 .. fieldCount-1); called at most once per subject.
    using Reader = std::function<std::string(std::size_t subject)>;

    SubjectTexts(std::size_t fieldCount, Reader reader);

    // The subject as read, in its own letter case (for logs and records); read now if not yet.
    const std::string& Text(std::size_t subject);
    // Reads every subject not read yet, as matching did before it learnt to wait.
    void ReadAll();
    // True when an entry of a list prepared by LowerCasedPatterns matches every subject.
    bool MatchesAny(const EntryList& lowerCasedList);
    // The index of the first such entry, or kNoEntry.
    std::size_t FirstMatch(const EntryList& lowerCasedList);
    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

private:
    struct Subject {
        bool read = false;
        std::string text;
        std::string lowerCased;
    };
    Subject& Read(std::size_t subject);
    bool Matches(const ListEntry& lowerCasedEntry);

    Reader m_reader;
    std::vector<Subject> m_subjects;
};
