#include "lists/list_syntax.h"

namespace {

// The loader reads through a 2,500-byte buffer, so a line arrives in pieces of at most 2,499 bytes.
constexpr std::size_t kLinePieceLength = 2499;
constexpr std::string_view kTrimmedCharacters = " \r\n";
constexpr std::string_view kCommentMarker = "##";

std::string_view Trim(std::string_view line) {
    const std::size_t first = line.find_first_not_of(kTrimmedCharacters);
    if (first == std::string_view::npos) return {};
    const std::size_t last = line.find_last_not_of(kTrimmedCharacters);
    return line.substr(first, last - first + 1);
}

// The file's text as a text-mode read gives it: every CR LF pair becomes LF.
std::string WithLineFeeds(std::string_view content) {
    std::string text;
    text.reserve(content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
        text += content[i];
    }
    return text;
}

}  // namespace

std::vector<std::string> SplitListLine(std::string_view line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    const auto endField = [&] {
        if (!field.empty()) fields.push_back(std::move(field));
        field.clear();
    };
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            endField();
        } else if (c == ',' && !quoted) {
            endField();
        } else {
            field += c;
        }
    }
    endField();
    return fields;
}

void AddListLine(std::string_view line, std::size_t minimumFields, EntryList& list) {
    line = Trim(line);
    if (line.empty() || line.starts_with(kCommentMarker)) return;
    std::vector<std::string> fields = SplitListLine(line);
    if (fields.size() >= minimumFields) list.push_back(std::move(fields));
}

void AddListText(std::string_view content, std::size_t minimumFields, EntryList& list) {
    const std::string text = WithLineFeeds(content);
    std::string_view rest = text;
    while (!rest.empty()) {
        // A piece ends after its line feed, or after 2,499 bytes when the line is longer.
        const std::size_t lineEnd = rest.find('\n');
        const std::size_t lineLength = lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
        const std::size_t pieceLength = lineLength < kLinePieceLength ? lineLength : kLinePieceLength;
        AddListLine(rest.substr(0, pieceLength), minimumFields, list);
        rest.remove_prefix(pieceLength);
    }
}

bool WildcardMatch(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    // Up to the first '*' the pattern must match character for character.
    while (t < text.size() && (p == pattern.size() || pattern[p] != '*')) {
        if (p == pattern.size() || (pattern[p] != '?' && pattern[p] != text[t])) return false;
        ++p;
        ++t;
    }
    // Greedy match, remembering the last '*' to go back to.
    std::size_t starPattern = std::string_view::npos;
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            if (++p == pattern.size()) return true;
            starPattern = p;
            starText = t + 1;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else {
            if (starPattern == std::string_view::npos) return false;
            p = starPattern;
            t = starText++;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool EntryMatches(const ListEntry& entry, std::initializer_list<std::string_view> subjects) {
    std::size_t field = 0;
    for (const std::string_view subject : subjects) {
        // Entries hold at least their list's minimum, so a missing field only comes from misuse.
        if (field >= entry.size()) return false;
        if (!WildcardMatch(LowerCase(entry[field]), LowerCase(subject))) return false;
        ++field;
    }
    return true;
}
