/*
 * Checks that FormatLogLine stamps a line as [hh:mm:ss] - text with zero-padded fields taken from
 * the SYSTEMTIME, and that unstamped text passes through unchanged.
 */
#include <gtest/gtest.h>

#include "ui/main_window/log_line.h"

TEST(FormatLogLine, StampsWithTheLocalTimeOrLeavesTheTextAlone) {
    // Only the hour, minute and second are set; the expected stamps show that the date fields,
    // left at zero, play no part.
    SYSTEMTIME morning = {};
    morning.wHour = 9;
    morning.wMinute = 5;
    morning.wSecond = 3;
    SYSTEMTIME evening = morning;
    evening.wHour = 23;
    evening.wMinute = 59;
    evening.wSecond = 59;
    struct Case {
        const SYSTEMTIME& time;
        const char* text;
        bool stamped;
        const char* expected;
    } cases[] = {
        {morning, "Services", true, "[09:05:03] - Services"},
        {evening, "Services", true, "[23:59:59] - Services"},
        {morning, "", false, ""},                                      // the gap line
        {morning, "100% done %s", true, "[09:05:03] - 100% done %s"},  // the text is never a format
        {morning, "two\nlines", false, "two\nlines"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, FormatLogLine(c.time, c.text, c.stamped));
}
