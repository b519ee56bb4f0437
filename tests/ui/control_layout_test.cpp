#include <gtest/gtest.h>

#include <string>

#include "ui/control_layout.h"

namespace {
bool Same(const RECT& a, const RECT& b) {
    return ::EqualRect(&a, &b) != FALSE;
}
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

IconButtonLayoutInput MainDialogButton(int width, int height) {
    IconButtonLayoutInput in;
    in.width = width;
    in.height = height;
    in.hasIcon = false;  // the main dialog sets no icon
    in.iconMargin = 3;
    in.iconGap = 3;
    return in;
}

IconButtonLayoutInput AttachedButton(int width, int height) {  // the values attaching leaves
    IconButtonLayoutInput in;
    in.width = width;
    in.height = height;
    in.hasIcon = true;
    return in;
}
}  // namespace

TEST(LayoutIconButton, CaptionAndIconRectanglesForEachLayout) {
    struct Case {
        const char* name;
        IconButtonLayoutInput in;
        RECT icon;
        RECT caption;
        UINT captionFormat;
    };
    IconButtonLayoutInput pressed = MainDialogButton(156, 25);
    pressed.pressed = true;
    IconButtonLayoutInput withSecond = AttachedButton(200, 40);
    withSecond.secondTextEmpty = false;
    IconButtonLayoutInput stacked = AttachedButton(100, 80);
    stacked.stacked = true;
    stacked.iconMargin = 5;
    stacked.iconGap = 4;
    IconButtonLayoutInput pressedAt150 = MainDialogButton(234, 38);  // sizes scaled by the button
    pressedAt150.iconWidth = pressedAt150.iconHeight = 48;
    pressedAt150.iconMargin = pressedAt150.iconGap = 5;
    pressedAt150.pressed = true;
    pressedAt150.pressOffset = 2;
    IconButtonLayoutInput positioned = MainDialogButton(156, 25);
    positioned.captionX = 3;
    positioned.captionY = 4;
    IconButtonLayoutInput noPrefix = MainDialogButton(156, 25);
    noPrefix.prefixFormat = DT_NOPREFIX;
    IconButtonLayoutInput tooSmall = AttachedButton(20, 16);
    tooSmall.iconMargin = 0;

    const Case cases[] = {
        {"main dialog button: centred on one line",
         MainDialogButton(156, 25),
         {3, 0, 35, 25},
         {0, 0, 156, 25},
         DT_SINGLELINE | DT_VCENTER | DT_CENTER},
        {"pressed: one pixel right and down",
         pressed,
         {4, 1, 36, 26},
         {1, 1, 157, 26},
         DT_SINGLELINE | DT_VCENTER | DT_CENTER},
        {"pressed at 150%: the scaled offset right and down",
         pressedAt150,
         {7, 2, 55, 40},
         {2, 2, 236, 40},
         DT_SINGLELINE | DT_VCENTER | DT_CENTER},
        {"attached: icon 20 from the left, caption from 62",
         AttachedButton(200, 40),
         {20, 4, 52, 36},
         {62, 0, 200, 40},
         DT_SINGLELINE | DT_VCENTER},
        {"second text: caption in the upper half",
         withSecond,
         {20, 4, 52, 36},
         {62, 0, 200, 20},
         DT_SINGLELINE | DT_BOTTOM},
        {"stacked: icon above, caption below",
         stacked,
         {34, 5, 66, 37},
         {0, 41, 100, 80},
         DT_WORD_ELLIPSIS | DT_CENTER},
        {"caption position", positioned, {3, 0, 35, 25}, {3, 4, 156, 25}, DT_SINGLELINE},
        {"no prefix", noPrefix, {3, 0, 35, 25}, {0, 0, 156, 25}, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX},
        {"icon larger than the button: clipped from the edge",
         tooSmall,
         {0, 0, 20, 16},
         {42, 0, 20, 16},
         DT_SINGLELINE | DT_VCENTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IconButtonLayout layout = LayoutIconButton(c.in);
        EXPECT_TRUE(Same(c.icon, layout.icon)) << Text(layout.icon);
        EXPECT_TRUE(Same(c.caption, layout.caption)) << Text(layout.caption);
        EXPECT_EQ(c.captionFormat, layout.captionFormat);
    }
}

TEST(LayoutIconButton, SecondLineBelowTheMiddleOrCentredAlone) {
    IconButtonLayoutInput both = AttachedButton(200, 40);
    both.secondTextEmpty = false;
    IconButtonLayout layout = LayoutIconButton(both);
    EXPECT_TRUE(Same(RECT{62, 23, 200, 40}, layout.secondLine)) << Text(layout.secondLine);
    EXPECT_EQ(static_cast<UINT>(DT_SINGLELINE), layout.secondLineFormat);

    IconButtonLayoutInput alone = MainDialogButton(156, 25);
    alone.secondTextEmpty = false;
    alone.captionEmpty = true;
    alone.pressed = true;
    layout = LayoutIconButton(alone);
    EXPECT_TRUE(Same(RECT{1, 1, 157, 26}, layout.secondLine)) << Text(layout.secondLine);
    EXPECT_EQ(static_cast<UINT>(DT_SINGLELINE | DT_CENTER | DT_VCENTER), layout.secondLineFormat);
}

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
        ASSERT_TRUE(PlaceStaticIcon(c.style, 100, 60, 16, 16, c.margin, 3, icon, text));
        EXPECT_TRUE(Same(c.icon, icon)) << Text(icon);
        EXPECT_TRUE(Same(c.text, text)) << Text(text);
    }
    RECT icon = {};
    RECT text = {0, 0, 100, 60};
    EXPECT_FALSE(PlaceStaticIcon(0, 100, 60, 16, 16, 5, 3, icon, text));
    EXPECT_TRUE(Same(RECT{0, 0, 100, 60}, text));
}
