#include "lists/list_syntax.h"

namespace {

// Longer lines are split into pieces this long, each taken as a line: list and state files have
// always been read so, and existing files keep their meaning.
constexpr std::size_t kLinePieceLength = 2499;
constexpr std::string_view kTrimmedCharacters = " \r\n";
constexpr std::string_view kCommentMarker = "##";

// Every CR LF pair becomes LF, so that a piece counts the same bytes whatever the line ends are.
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

std::string_view TrimLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(kTrimmedCharacters);
    if (first == std::string_view::npos) return {};
    const std::size_t last = line.find_last_not_of(kTrimmedCharacters);
    return line.substr(first, last - first + 1);
}

std::vector<std::string> SplitIntoLines(std::string_view content) {
    std::vector<std::string> lines;
    const std::string text = WithLineFeeds(content);
    std::string_view rest = text;
    while (!rest.empty()) {
        // A piece ends after its line feed, or after 2,499 bytes when the line is longer.
        const std::size_t lineEnd = rest.find('\n');
        const std::size_t lineLength = lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
        const std::size_t pieceLength = lineLength < kLinePieceLength ? lineLength : kLinePieceLength;
        const std::string_view line = TrimLine(rest.substr(0, pieceLength));
        if (!line.empty()) lines.emplace_back(line);
        rest.remove_prefix(pieceLength);
    }
    return lines;
}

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
    line = TrimLine(line);
    if (line.empty() || line.starts_with(kCommentMarker)) return;
    std::vector<std::string> fields = SplitListLine(line);
    if (fields.size() >= minimumFields) list.push_back(std::move(fields));
}

void AddListText(std::string_view content, std::size_t minimumFields, EntryList& list) {
    for (const std::string& line : SplitIntoLines(content)) AddListLine(line, minimumFields, list);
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
