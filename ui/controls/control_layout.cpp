/*
 * Places the caption static's icon on one side of its client area and moves one edge of the text
 * rectangle past the icon, its margin and the gap. The style bits are tested in the order above,
 * below, left, right, and the first one set decides.
 */
#include "ui/controls/control_layout.h"

#include <algorithm>

namespace {
// Half the free room for centring; an icon larger than the control starts at the edge.
int CentringOffset(int room, int size) {
    // Example: width 100 and icon 32 give 34; icon 120 gives 0 instead of -10.
    return std::max(room - size, 0) / 2;
}
}  // namespace

bool PlaceStaticIcon(DWORD style, int width, int height, int iconWidth, int iconHeight, int margin, int gap, RECT& icon,
                     RECT& text) {
    const int w = width;
    const int h = height;
    if (style & kStaticIconAbove) {
        const int left = CentringOffset(w, iconWidth);
        const int top = margin > h ? 0 : margin;
        icon = {left, top, std::min(left + iconWidth, w), std::min(top + iconHeight, h)};
        text.top = margin + (icon.bottom - icon.top) + gap;
        return true;
    }
    if (style & kStaticIconBelow) {
        const int left = CentringOffset(w, iconWidth);
        // A margin larger than the height is dropped and the icon sits on the bottom edge;
        // text.bottom is then left alone.
        const int bottom = h - margin < 0 ? h : h - margin;
        const int top = std::max(bottom - iconHeight, 0);
        icon = {left, top, std::min(left + iconWidth, w), bottom};
        if (margin <= h) text.bottom = top - gap;
        return true;
    }
    if (style & kStaticIconLeft) {
        const int left = margin > w ? 0 : margin;
        const int top = CentringOffset(h, iconHeight);
        icon = {left, top, std::min(left + iconWidth, w), std::min(top + iconHeight, h)};
        text.left = margin + (icon.right - icon.left) + gap;
        return true;
    }
    if (style & kStaticIconRight) {
        // Mirrors the left case from the right edge: width 100, margin 20 and icon 32 give an icon
        // at 48..80 and, with gap 10, text.right 38.
        const int right = w - margin < 0 ? w : w - margin;
        const int left = std::max(right - iconWidth, 0);
        const int top = CentringOffset(h, iconHeight);
        icon = {left, top, right, std::min(top + iconHeight, h)};
        if (margin <= w) text.right = left - gap;
        return true;
    }
    return false;
}
