/*
 * Prepares lower-cased pattern lists and matches them against subject texts that a reader callback
 * supplies on demand. Each subject is read on first use and cached with its lower-cased form.
 * FirstMatch walks a list in order. Matches checks an entry's fields in subject order, skips
 * all-'*' patterns without reading, and stops at the first failure. Patterns must come from
 * LowerCasedPatterns, because they are compared with lower-cased texts.
 */
#include "lists/subject_match.h"

namespace {

bool MatchesEveryText(const std::string& pattern) {
    return pattern.find_first_not_of('*') == std::string::npos;
}

}  // namespace

EntryList LowerCasedPatterns(const EntryList& list, std::size_t fieldCount) {
    EntryList lowerCased;
    lowerCased.reserve(list.size());
    for (const ListEntry& entry : list) {
        ListEntry patterns;
        // Fields past fieldCount are dropped, and an entry shorter than fieldCount stays short, so
        // Matches later rejects it.
        for (std::size_t field = 0; field < fieldCount && field < entry.size(); ++field) {
            patterns.push_back(LowerCase(entry[field]));
        }
        lowerCased.push_back(std::move(patterns));
    }
    return lowerCased;
}

SubjectTexts::SubjectTexts(std::size_t fieldCount, Reader reader)
    : m_reader(std::move(reader)), m_subjects(fieldCount) {}

SubjectTexts::Subject& SubjectTexts::Read(std::size_t subject) {
    Subject& entry = m_subjects[subject];
    // The read flag, not the text, marks a subject as cached, so a reader returning an empty text
    // is still called only once.
    if (!entry.read) {
        entry.text = m_reader(subject);
        entry.lowerCased = LowerCase(entry.text);
        entry.read = true;
    }
    return entry;
}

const std::string& SubjectTexts::Text(std::size_t subject) {
    return Read(subject).text;
}

void SubjectTexts::ReadAll() {
    for (std::size_t subject = 0; subject < m_subjects.size(); ++subject) Read(subject);
}

bool SubjectTexts::Matches(const ListEntry& lowerCasedEntry) {
    // An entry holds at least its list's minimum of fields; a shorter one only comes from misuse.
    if (lowerCasedEntry.size() < m_subjects.size()) return false;
    for (std::size_t subject = 0; subject < m_subjects.size(); ++subject) {
        const std::string& pattern = lowerCasedEntry[subject];
        if (MatchesEveryText(pattern)) continue;
        // The subject is read only here, after the all-'*' check, so a subject no pattern
        // constrains is never read.
        if (!WildcardMatch(pattern, Read(subject).lowerCased)) return false;
    }
    return true;
}

bool SubjectTexts::MatchesAny(const EntryList& lowerCasedList) {
    return FirstMatch(lowerCasedList) != kNoEntry;
}

// With entries [a, b] where only b matches, this returns 1; an empty list returns kNoEntry.
std::size_t SubjectTexts::FirstMatch(const EntryList& lowerCasedList) {
    for (std::size_t index = 0; index < lowerCasedList.size(); ++index) {
        if (Matches(lowerCasedList[index])) return index;
    }
    return kNoEntry;
}
