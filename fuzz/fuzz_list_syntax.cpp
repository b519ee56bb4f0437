// Fuzz target for the list syntax and wildcard matching. Besides the sanitizers' checks it holds
// the code to properties that follow from the file rules, and compares WildcardMatch with a plain
// dynamic-programming matcher.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_syntax.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

// The reference: table[i][j] tells whether pattern[i..] matches text[j..].
bool ReferenceMatch(std::string_view pattern, std::string_view text) {
    std::vector<std::vector<char>> table(pattern.size() + 1, std::vector<char>(text.size() + 1, 0));
    table[pattern.size()][text.size()] = 1;
    for (std::size_t i = pattern.size(); i-- > 0;) {
        for (std::size_t j = text.size() + 1; j-- > 0;) {
            if (pattern[i] == '*') {
                table[i][j] = table[i + 1][j] || (j < text.size() && table[i][j + 1]);
            } else {
                table[i][j] = j < text.size() && (pattern[i] == '?' || pattern[i] == text[j]) && table[i + 1][j + 1];
            }
        }
    }
    return table[0][0];
}

void CheckSplit(std::string_view line) {
    const std::vector<std::string> fields = SplitListLine(line);
    // Every byte but the quotes and the commas outside quotes lands in a field, in order.
    std::string kept;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c != ',' || quoted)
            kept += c;
    }
    std::string joined;
    for (const std::string& field : fields) {
        Require(!field.empty(), "a field is empty");
        Require(field.find('"') == std::string::npos, "a field holds a quote");
        joined += field;
    }
    Require(joined == kept, "fields lost or reordered bytes");
}

void CheckText(std::string_view content, std::size_t minimumFields) {
    EntryList list;
    AddListText(content, minimumFields, list);
    for (const ListEntry& entry : list) {
        Require(entry.size() >= minimumFields, "an entry has too few fields");
        for (const std::string& field : entry) {
            Require(!field.empty() && field.size() <= 2499, "a field is empty or longer than a piece");
        }
    }
}

void CheckMatch(std::string_view pattern, std::string_view text) {
    Require(WildcardMatch(pattern, text) == ReferenceMatch(pattern, text), "WildcardMatch differs from the reference");
    Require(WildcardMatch(text, text), "a text does not match itself");
    Require(WildcardMatch("*", text), "'*' does not match everything");
    const ListEntry entry{std::string(pattern.empty() ? "*" : pattern), "*", "*"};
    Require(EntryMatches(entry, {text, "", "x"}) == WildcardMatch(LowerCase(entry[0]), LowerCase(text)),
            "EntryMatches differs from matching its first field");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckSplit(input);
    CheckText(input, size == 0 ? 1 : data[0] % 5);
    // Pattern and text: split at the first zero byte; kept short so the reference stays cheap.
    constexpr std::size_t kMatchLimit = 256;
    const std::size_t split = input.find('\0');
    if (split != std::string_view::npos) {
        const std::string_view pattern = input.substr(0, split).substr(0, kMatchLimit);
        const std::string_view text = input.substr(split + 1).substr(0, kMatchLimit);
        CheckMatch(pattern, text);
    }
    return 0;
}
