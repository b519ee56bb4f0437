#pragma once
// The window's caption line: a static control whose text we draw ourselves, bold and in a colour
// the owner picks, straight onto whatever the parent painted beneath it. A background of its own
// (rounded fill, gradients, a bitmap), a frame, an underline and an icon are available for other
// uses; the main window sets none of them.
#include <windows.h>

#include <string>

#include "app/handles.h"
#include "ui/look/dpi.h"
#include "ui/toolkit/window_impl.h"

class CBoldTextStatic : public CWindowImpl {
public:
    // Backgrounds (the first one set, in this order, wins).
    static constexpr DWORD kRoundRectBackground = 0x800;
    static constexpr DWORD kVerticalGradient = 0x1;
    static constexpr DWORD kHorizontalGradient = 0x2;
    static constexpr DWORD kMirroredGradient = 0x4;  // A in the middle, B at both sides
    static constexpr DWORD kBitmapCentred = 0x8;
    static constexpr DWORD kBitmapStretched = 0x10;
    static constexpr DWORD kBitmapAtOrigin = 0x20;
    // Decorations.
    static constexpr DWORD kFrame = 0x400;
    static constexpr DWORD kBottomLine = 0x1000;
    // Icon placements: kStaticIconAbove, ... in ui/control_layout.h.

    // Takes over the static window, keeps its text and makes the heavy font. Non-zero on success.
    BOOL Attach(HWND control);
    // Draws the text for a window at dpi: the font is made again for it, and every size below
    // (designed at 96 DPI) is scaled to it. Attaching takes the DPI of the control's window.
    void SetDpi(UINT dpi);
    UINT Dpi() const { return m_dpi; }

    // Sizes and positions are in pixels at 96 DPI; the drawing scales them to the control's DPI.

    int m_cornerWidth = 10;
    int m_cornerHeight = 10;
    std::string m_text;
    COLORREF m_textColour = RGB(0, 0, 0);
    unique_hgdiobj m_font;
    int m_shadow = 0;
    DWORD m_style = 0;
    COLORREF m_colourA = RGB(0, 0, 0);
    COLORREF m_colourB = RGB(255, 255, 255);
    COLORREF m_frameColour = RGB(0, 0, 255);
    int m_textInsetX = 0;
    int m_textInsetY = 0;
    unique_hgdiobj m_bitmap;
    HICON m_icon = nullptr;  // not owned
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    int m_iconMargin = 20;
    int m_iconGap = 10;
    int m_noPrefix = 0;
    UINT m_extraFormat = 0;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Paint();
    void DrawBackground(HDC dc, const RECT& client);
    void DrawBitmap(HDC dc, const RECT& client, DWORD placement);
    void DrawDecorations(HDC dc, const RECT& client);
    // The parent repaints its background under the control first, so an old longer text leaves no trace.
    void InvalidateWithParent();
    int Scaled(int designPixels) const { return ScaleToDpi(designPixels, m_dpi); }

    UINT m_dpi = kDesignDpi;
    LOGFONTA m_fontRecord = {};  // the font for m_fontRecordDpi
    UINT m_fontRecordDpi = kDesignDpi;
};
