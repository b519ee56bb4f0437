#include <gtest/gtest.h>

#include "app/format_text.h"

namespace {

struct FormatCase {
    const char* format;
    std::initializer_list<std::string_view> arguments;
    const char* text;
};

TEST(FormatText, HonoursOnlyPercentSAndPercentPercent) {
    const FormatCase cases[] = {
        {"Stopped service %s.", {"Spooler"}, "Stopped service Spooler."},
        {"%s (%s)", {"game.exe", "C:\\Games\\game.exe"}, "game.exe (C:\\Games\\game.exe)"},
        {"%s%s%s", {"a", "b", "c", "unused"}, "abc"},
        {"100%%", {}, "100%"},
        {"%%s", {"x"}, "%s"},
        {"", {"x"}, ""},
        // An argument is copied as it is, never read as a format.
        {"%s", {"50%s %d %n"}, "50%s %d %n"},
        // More %s than arguments: the missing ones are empty.
        {"%s and %s", {"one"}, "one and "},
        {"%s", {}, ""},
        // Every other conversion is copied as written and takes no argument.
        {"%d programs", {"x"}, "%d programs"},
        {"%n%s", {"x"}, "%nx"},
        {"%5s|%s", {"x"}, "%5s|x"},
        {"%-10s|", {"x"}, "%-10s|"},
        {"%S %ls %p", {"x"}, "%S %ls %p"},
        {"trailing %", {"x"}, "trailing %"},
        {"%", {}, "%"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, FormatText(c.format, c.arguments)) << c.format;
}

}  // namespace
