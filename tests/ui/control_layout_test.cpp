/*
 * Checks where PlaceStaticIcon puts a 16x16 icon in a 100x60 static and how it trims the text
 * rectangle, for each side flag, for two flags at once, for an oversized margin, and for a style
 * with no side flag.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/controls/control_layout.h"

namespace {
// EqualRect compares by value, and Text prints a rectangle as left,top,right,bottom for the
// failure messages.
bool Same(const RECT& a, const RECT& b) {
    return ::EqualRect(&a, &b) != FALSE;
}
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
}  // namespace

TEST(PlaceStaticIcon, IconOnEachSideMakesRoomInTheTextRectangle) {
    struct Case {
        const char* name;
        DWORD style;
        int margin;
        RECT icon;
        RECT text;
    } cases[] = {
        {"above", kStaticIconAbove, 5, {42, 5, 58, 21}, {0, 24, 100, 60}},
        {"below", kStaticIconBelow, 5, {42, 39, 58, 55}, {0, 0, 100, 36}},
        {"left", kStaticIconLeft, 5, {5, 22, 21, 38}, {24, 0, 100, 60}},
        {"right", kStaticIconRight, 5, {79, 22, 95, 38}, {0, 0, 76, 60}},
        {"above wins over left", kStaticIconAbove | kStaticIconLeft, 5, {42, 5, 58, 21}, {0, 24, 100, 60}},
        {"above, margin beyond the height", kStaticIconAbove, 70, {42, 0, 58, 16}, {0, 89, 100, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT icon = {};
        RECT text = {0, 0, 100, 60};
        // The arguments are the style, the 100x60 client, the 16x16 icon, the margin and a gap of
        // 3. For above, the icon is centred at (100-16)/2=42 and runs from top 5 to 21, and the
        // text then starts at 21+3=24.
        ASSERT_TRUE(PlaceStaticIcon(c.style, 100, 60, 16, 16, c.margin, 3, icon, text));
        EXPECT_TRUE(Same(c.icon, icon)) << Text(icon);
        EXPECT_TRUE(Same(c.text, text)) << Text(text);
    }
    RECT icon = {};
    RECT text = {0, 0, 100, 60};
    // With no side flag the call fails and leaves text as it was.
    EXPECT_FALSE(PlaceStaticIcon(0, 100, 60, 16, 16, 5, 3, icon, text));
    EXPECT_TRUE(Same(RECT{0, 0, 100, 60}, text));
}
