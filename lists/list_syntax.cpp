#include "lists/list_syntax.h"

namespace {

constexpr std::string_view kTrimmedCharacters = " \r\n";
constexpr std::string_view kCommentMarker = "##";
// Notepad's "UTF-8 with BOM" puts these three bytes before the first line.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string_view TrimLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(kTrimmedCharacters);
    if (first == std::string_view::npos) return {};
    const std::size_t last = line.find_last_not_of(kTrimmedCharacters);
    return line.substr(first, last - first + 1);
}

std::vector<LinePiece> SplitIntoLinePieces(std::string_view content) {
    std::vector<LinePiece> pieces;
    std::string piece;
    const std::size_t start = content.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
    for (std::size_t position = start; position < content.size();) {
        const std::size_t offset = position;
        piece.clear();
        // A piece ends after its line feed or zero byte, or after 2,499 bytes when the line is
        // longer. A CR before a line feed is no byte of the piece, whatever the line ends are. A
        // run of zero bytes (what a power cut leaves of a tail never written) ends pieces that are
        // blank and so dropped: it never hides the lines around it.
        while (position < content.size() && piece.size() < kLinePieceLength) {
            const char c = content[position++];
            if (c == '\0') break;
            if (c == '\r' && position < content.size() && content[position] == '\n') continue;
            piece += c;
            if (c == '\n') break;
        }
        const std::string_view line = TrimLine(piece);
        if (!line.empty()) pieces.push_back({std::string(line), offset});
    }
    return pieces;
}

std::vector<std::string> SplitIntoLines(std::string_view content) {
    std::vector<std::string> lines;
    for (LinePiece& piece : SplitIntoLinePieces(content)) lines.push_back(std::move(piece.text));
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
