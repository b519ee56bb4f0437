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
    // A version text saved as "UTF-8 with BOM" starts with the mark.
    constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
    const size_t afterMark = std::string_view(text).starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
    size_t start = text.find_first_not_of(" \t\r\n", afterMark);
    if (start == std::string::npos || !isDigit(start)) return {};
    size_t end = start;
    while (isDigit(end)) ++end;
    if (end < text.size() && text[end] == '.' && isDigit(end + 1)) {
        ++end;
        while (isDigit(end)) ++end;
    }
    if (end - start > kMaxVersionLength) return {};
    return text.substr(start, end - start);
}
