#include "app/format_text.h"

// Copies the format character by character, putting the next argument in for each "%s" and one
// percent sign for each "%%"; arguments left over are dropped.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> arguments) {
    std::string result;
    result.reserve(format.size());
    auto nextArgument = arguments.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c == '%' && next == 's') {
            if (nextArgument != arguments.end()) result += *nextArgument++;
            // Steps past the 's' as well: "%s%%" with "7" gives "7%".
            ++i;
        } else if (c == '%' && next == '%') {
            result += '%';
            ++i;
        } else {
            // Any other conversion ("%d", "%n", "%5s", a trailing "%") is plain text here.
            result += c;
        }
    }
    return result;
}
