#include "lists/profile_name.h"

#include <algorithm>
#include <array>

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
           c == '-' || c == '_';
}

// Windows opens the device whatever follows a dot, so "con" and "con.txt" both name the console.
bool IsDeviceName(std::string_view name) {
    const std::string_view stem = name.substr(0, name.find('.'));
    static constexpr std::array<std::string_view, 4> kDevices = {"con", "prn", "aux", "nul"};
    for (std::string_view device : kDevices) {
        if (EqualIgnoringAsciiCase(stem, device)) return true;
    }
    if (stem.size() != 4 || stem[3] < '0' || stem[3] > '9') return false;
    const std::string_view port = stem.substr(0, 3);
    return EqualIgnoringAsciiCase(port, "com") || EqualIgnoringAsciiCase(port, "lpt");
}

}  // namespace

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool IsValidProfileName(std::string_view name) {
    if (name.empty() || name.size() > kLongestProfileName) return false;
    if (!std::all_of(name.begin(), name.end(), IsNameCharacter)) return false;
    // Windows drops a dot or space at the end of a folder name, so such a name is not the folder's.
    const auto atEnd = [](char c) { return c == '.' || c == ' '; };
    if (atEnd(name.front()) || atEnd(name.back())) return false;
    return !IsDeviceName(name);
}
