#pragma once
// Where the custom controls put their icon and texts: pure functions of the control's size and
// settings, so the drawing code only draws. All values are pixels at the control's DPI.
#include <windows.h>

struct IconButtonLayoutInput {
    int width = 0;
    int height = 0;
    bool hasIcon = false;
    int iconWidth = 32;
    int iconHeight = 32;
    int iconMargin = 20;
    int iconGap = 10;
    int secondLineOffset = 3;
    bool stacked = false;  // icon above the caption; otherwise icon left of the text
    bool captionEmpty = false;
    bool secondTextEmpty = true;
    int captionX = -1;  // both >= 0: the caption is drawn from this point
    int captionY = -1;
    bool pressed = false;  // everything moves pressOffset pixels right and down
    int pressOffset = 1;
    UINT prefixFormat = 0;  // DT_NOPREFIX or 0
};

struct IconButtonLayout {
    RECT icon = {};
    RECT caption = {};
    UINT captionFormat = 0;
    RECT secondLine = {};
    UINT secondLineFormat = 0;
};

IconButtonLayout LayoutIconButton(const IconButtonLayoutInput& in);

// Icon placements of the caption static (style bits; the first one set, in this order, wins).
inline constexpr DWORD kStaticIconAbove = 0x40;
inline constexpr DWORD kStaticIconBelow = 0x80;
inline constexpr DWORD kStaticIconLeft = 0x100;
inline constexpr DWORD kStaticIconRight = 0x200;

// The caption static's icon rectangle in a width x height client area, and the text rectangle
// made room for it. False (nothing changed) when the style places no icon.
bool PlaceStaticIcon(DWORD style, int width, int height, int iconWidth, int iconHeight, int margin, int gap, RECT& icon,
                     RECT& text);
