#pragma once
// The rule a profile's name keeps. Builds without windows.h: the command pipe checks a name a
// client sends by it before anything else reads the name, and that parser is fuzzed natively.
#include <cstddef>
#include <string_view>

inline constexpr std::size_t kLongestProfileName = 24;

// 1 to 24 ASCII letters, digits, spaces, dots, dashes and underscores, neither starting nor ending
// with a dot or a space, and not a name Windows keeps for a device (CON, PRN, AUX, NUL, COM0-9,
// LPT0-9, in any case), neither alone nor before an extension ("nul.txt" opens the device too).
bool IsValidProfileName(std::string_view name);

// Equal when only the case of ASCII letters differs, as Windows compares folder names.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
