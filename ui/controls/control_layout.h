#pragma once
// Where the caption static puts its icon and text: a pure function of the control's size and
// settings, so the drawing code only draws. All values are pixels at the control's DPI.
#include <windows.h>

// Icon placements of the caption static (style bits; the first one set, in this order, wins).
inline constexpr DWORD kStaticIconAbove = 0x40;
inline constexpr DWORD kStaticIconBelow = 0x80;
inline constexpr DWORD kStaticIconLeft = 0x100;
inline constexpr DWORD kStaticIconRight = 0x200;

// The caption static's icon rectangle in a width x height client area, and the text rectangle
// made room for it. False (nothing changed) when the style places no icon.
bool PlaceStaticIcon(DWORD style, int width, int height, int iconWidth, int iconHeight, int margin, int gap, RECT& icon,
                     RECT& text);
