/*
 * Computes where an icon button and a caption static put their icon and texts, as plain arithmetic
 * on sizes and flags. LayoutIconButton places the icon first, then the caption and a second line,
 * and shifts each one by the press offset when pressed. PlaceStaticIcon picks one side from the
 * style bits and moves a single edge of the text rectangle to make room for the icon.
 */
#include "ui/control_layout.h"

#include <algorithm>

namespace {
// Half the free room for centring; an icon larger than the button starts at the edge.
int CentringOffset(int room, int size) {
    // Example: room 40 and size 32 give 4; size 50 gives 0, not -5, and the callers' std::min then
    // clips the icon to the control.
    return std::max(room - size, 0) / 2;
}

void MovePressed(RECT& rect, const IconButtonLayoutInput& in) {
    // Applied to every rectangle, so the icon and both texts move together.
    if (in.pressed) ::OffsetRect(&rect, in.pressOffset, in.pressOffset);
}
}  // namespace

IconButtonLayout LayoutIconButton(const IconButtonLayoutInput& in) {
    IconButtonLayout out;
    const int w = in.width;
    const int h = in.height;

    if (in.stacked) {
        const int left = CentringOffset(w, in.iconWidth);
        // Stacked: the icon is centred across, iconMargin from the top, with right and bottom
        // clamped to the button.
        out.icon = {left, in.iconMargin, std::min(left + in.iconWidth, w), std::min(in.iconMargin + in.iconHeight, h)};
    } else {
        const int top = CentringOffset(h, in.iconHeight);
        out.icon = {in.iconMargin, top, std::min(in.iconMargin + in.iconWidth, w), std::min(top + in.iconHeight, h)};
    }
    MovePressed(out.icon, in);

    // Text starts after the icon and its gap; without an icon it spans the full width and is
    // centred instead.
    const int textLeft = in.hasIcon ? in.iconMargin + in.iconWidth + in.iconGap : 0;
    const UINT centreWithoutIcon = in.hasIcon ? 0u : static_cast<UINT>(DT_CENTER);
    // An explicit caption point overrides both automatic layouts; a negative coordinate (the
    // default -1) turns it off.
    if (in.captionX >= 0 && in.captionY >= 0) {
        out.caption = {in.captionX, in.captionY, w, h};
        out.captionFormat = DT_SINGLELINE | in.prefixFormat;
    } else if (in.stacked) {
        out.caption = {0, in.iconMargin + in.iconHeight + in.iconGap, w, h};
        out.captionFormat = DT_WORD_ELLIPSIS | DT_CENTER | in.prefixFormat;
    } else {
        // Side by side: with no second text the caption fills the height, vertically centred;
        // otherwise it takes the top half and sits on its bottom, so a height of 40 gives 0..20.
        out.caption = {textLeft, 0, w, in.secondTextEmpty ? h : h / 2};
        out.captionFormat =
            DT_SINGLELINE | (in.secondTextEmpty ? DT_VCENTER : DT_BOTTOM) | centreWithoutIcon | in.prefixFormat;
    }
    MovePressed(out.caption, in);

    // The second line starts secondLineOffset below the middle (height 40, offset 3: top 23); with
    // no caption it takes the whole height, vertically centred.
    out.secondLine = {textLeft, in.captionEmpty ? 0 : h / 2 + in.secondLineOffset, w, h};
    out.secondLineFormat = DT_SINGLELINE | centreWithoutIcon | (in.captionEmpty ? DT_VCENTER : 0u) | in.prefixFormat;
    MovePressed(out.secondLine, in);
    return out;
}

bool PlaceStaticIcon(DWORD style, int width, int height, int iconWidth, int iconHeight, int margin, int gap, RECT& icon,
                     RECT& text) {
    const int w = width;
    const int h = height;
    if (style & kStaticIconAbove) {
        const int left = CentringOffset(w, iconWidth);
        // A margin larger than the height is dropped so the icon stays inside.
        const int top = margin > h ? 0 : margin;
        icon = {left, top, std::min(left + iconWidth, w), std::min(top + iconHeight, h)};
        // Uses the clamped icon height, so a clipped icon does not push the text further down than
        // the icon reaches.
        text.top = margin + (icon.bottom - icon.top) + gap;
        return true;
    }
    if (style & kStaticIconBelow) {
        const int left = CentringOffset(w, iconWidth);
        const int bottom = h - margin < 0 ? h : h - margin;
        const int top = std::max(bottom - iconHeight, 0);
        icon = {left, top, std::min(left + iconWidth, w), bottom};
        // When the margin exceeded the height, the icon sits at the very bottom and the text keeps
        // its bottom edge.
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
        const int right = w - margin < 0 ? w : w - margin;
        const int left = std::max(right - iconWidth, 0);
        const int top = CentringOffset(h, iconHeight);
        icon = {left, top, right, std::min(top + iconHeight, h)};
        if (margin <= w) text.right = left - gap;
        return true;
    }
    return false;
}
