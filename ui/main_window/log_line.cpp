/*
 * Formats one log row's text, stamping it with the hour, minute and second if asked; 9:05:03 gives
 * "[09:05:03] - text".
 */
#include "ui/main_window/log_line.h"

#include <cstdio>

std::string FormatLogLine(const SYSTEMTIME& localTime, std::string_view text, bool stamped) {
    if (!stamped) return std::string(text);
    char stamp[32] = {};
    std::snprintf(stamp, sizeof(stamp), "[%02d:%02d:%02d] - ", localTime.wHour, localTime.wMinute, localTime.wSecond);
    return stamp + std::string(text);
}
