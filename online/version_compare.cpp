#include "online/version_compare.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

double ReadVersionNumber(const std::string& text) {
    // The program never changes the C locale, so the decimal point is ".".
    return std::strtod(text.c_str(), nullptr);
}

bool IsNewerVersion(const std::string& publishedText, const std::string& ownVersionText) {
    return ReadVersionNumber(publishedText) > ReadVersionNumber(ownVersionText);
}

std::string PublishedVersion(const std::string& text) {
    const auto isDigit = [&text](size_t at) {
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
    };
    // What isspace() takes for white space in the C locale, form and vertical feeds included.
    const auto isWhiteSpace = [](char c) { return std::string_view(" \t\r\n\f\v").find(c) != std::string_view::npos; };
    // A version text saved as "UTF-8 with BOM" starts with the mark.
    constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
    size_t start = std::string_view(text).starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
    while (start < text.size() && isWhiteSpace(text[start])) ++start;
    size_t end = start;
    while (isDigit(end)) ++end;
    // The program's notation has a point ("1.09"): an error page sent with status 200 starts with a
    // number too ("404 Not Found"), but not with one of these.
    if (end == start || end >= text.size() || text[end] != '.' || !isDigit(end + 1)) return {};
    ++end;
    while (isDigit(end)) ++end;
    // A version ends at white space or at the end of the text: "1.10Download" is no version.
    if (end < text.size() && !isWhiteSpace(text[end])) return {};
    if (end - start > kMaxVersionLength) return {};
    return text.substr(start, end - start);
}
