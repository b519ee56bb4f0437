#pragma once
// The text of one log row.
#include <windows.h>

#include <string>
#include <string_view>

// "[hh:mm:ss] - text" from the given local time when stamped, else the text alone.
std::string FormatLogLine(const SYSTEMTIME& localTime, std::string_view text, bool stamped);
