/*
 * Subclasses a static control and paints it entirely. It draws a background chosen by style bits,
 * a frame or underline, an optional icon placed by PlaceStaticIcon, then the text in a heavy
 * version of the parent's font, with an optional shadow. Attach must come first: it reads the text
 * and DPI and builds the font, and SetDpi later rebuilds the font from the stored record. Each
 * change to the look also repaints the parent's area under the control, because the text is drawn
 * without a background.
 */
#include "ui/controls/bold_text_static.h"

#include "app/window_text.h"
#include "ui/controls/control_layout.h"
#include "ui/controls/drawing.h"

BOOL CBoldTextStatic::Attach(HWND control) {
    const BOOL subclassed = SubclassWindow(control);
    if (!subclassed) return FALSE;  // without a window there is nothing to set up
    m_text = GetWindowTextString(control);
    // The parent's font is made for the DPI of the window the control sits in.
    m_dpi = m_fontRecordDpi = WindowDpi(control);
    // The record is kept with the DPI it was made for, so SetDpi scales from the original and not
    // from an already scaled font.
    m_fontRecord = ParentFontRecord(control);
    m_fontRecord.lfWeight = kHeavyFontWeight;
    // If CreateFontIndirectA fails, m_font stays null and Paint falls back to the context's
    // current font.
    m_font.reset(::CreateFontIndirectA(&m_fontRecord));
    return subclassed;
}

void CBoldTextStatic::SetDpi(UINT dpi) {
    // Same DPI: no new font and no repaint.
    if (dpi == m_dpi) return;
    m_dpi = dpi;
    const LOGFONTA font = FontRecordAtDpi(m_fontRecord, m_fontRecordDpi, m_dpi);
    m_font.reset(::CreateFontIndirectA(&font));
    InvalidateWithParent();
}

bool CBoldTextStatic::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    switch (message) {
    // Handled fully, so the static's own painting never runs.
    case WM_PAINT:
        Paint();
        result = 0;
        return true;
    // Enabling or disabling switches the text between m_textColour and COLOR_GRAYTEXT, so the
    // whole area is drawn again.
    case WM_ENABLE:
        InvalidateWithParent();
        result = 0;
        return true;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // A null lParam stores an empty text.
        m_text = text ? text : "";
        // The window keeps the text too: screen readers name the control by it. Stored by the
        // default procedure, since the static's own would draw the text in its plain font first.
        result = ::DefWindowProcA(m_hWnd, WM_SETTEXT, 0, lParam);
        InvalidateWithParent();
        return true;
    }
    default: return false;
    }
}

void CBoldTextStatic::InvalidateWithParent() {
    const HWND parent = ::GetParent(m_hWnd);
    // Without a valid parent, only the control itself is invalidated.
    if (::IsWindow(parent)) {
        RECT under = {};
        ::GetWindowRect(m_hWnd, &under);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&under), 2);
        ::InvalidateRect(parent, &under, TRUE);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CBoldTextStatic::Paint() {
    const PaintGuard paint(m_hWnd);
    const HDC dc = paint.get();
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // Drawing order: background, then frame and underline, then icon and text on top.
    DrawBackground(dc, client);
    DrawDecorations(dc, client);

    const LONG_PTR windowStyle = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    UINT format = 0;
    // Only SS_RIGHT and SS_CENTER are mapped; any other SS_TYPEMASK value draws left-aligned.
    if ((windowStyle & SS_TYPEMASK) == SS_RIGHT) {
        format = DT_RIGHT;
    } else if ((windowStyle & SS_TYPEMASK) == SS_CENTER) {
        format = DT_CENTER;
    }
    // SS_CENTERIMAGE gives one vertically centred line; otherwise the text wraps by words.
    format |= (windowStyle & SS_CENTERIMAGE) ? (DT_VCENTER | DT_SINGLELINE) : DT_WORDBREAK;
    format |= m_extraFormat;
    if (m_noPrefix) format |= DT_NOPREFIX;

    RECT text = client;
    // Width and height come from the client rect, so the icon rectangle is in client coordinates.
    // PlaceStaticIcon also trims text, and when no placement bit is set it leaves text whole and
    // nothing is drawn.
    if (m_icon) {
        RECT icon = {};
        const int width = client.right - client.left;
        const int height = client.bottom - client.top;
        // Every size is stored at 96 DPI and scaled to m_dpi before layout.
        if (PlaceStaticIcon(m_style, width, height, Scaled(m_iconWidth), Scaled(m_iconHeight), Scaled(m_iconMargin),
                            Scaled(m_iconGap), icon, text)) {
            DrawIconSized(dc, m_icon, icon);
        }
    }
    ::InflateRect(&text, -Scaled(m_textInsetX), -Scaled(m_textInsetY));

    // Empty text skips the font and colours; the background and icon have already been drawn.
    if (!m_text.empty()) {
        ::SetBkMode(dc, TRANSPARENT);
        // A null font leaves the context's current font in use.
        SelectObjectGuard selectFont(dc, m_font ? m_font.get() : ::GetCurrentObject(dc, OBJ_FONT));
        // The shadow is the same text one scaled pixel right and down in COLOR_BTNSHADOW. It is
        // drawn first so the main text covers it.
        if (m_shadow) {
            RECT shadow = text;
            shadow.left += Scaled(1);
            shadow.top += Scaled(1);
            ::SetTextColor(dc, ::GetSysColor(COLOR_BTNSHADOW));
            DrawProgramText(dc, m_text, &shadow, format);
        }
        ::SetTextColor(dc, ::IsWindowEnabled(m_hWnd) ? m_textColour : ::GetSysColor(COLOR_GRAYTEXT));
        DrawProgramText(dc, m_text, &text, format);
    }
}

void CBoldTextStatic::DrawBackground(HDC dc, const RECT& client) {
    const int width = client.right - client.left;
    // PS_INSIDEFRAME keeps the one-pixel border inside the client area; the fill is m_colourA.
    if (m_style & kRoundRectBackground) {
        unique_hgdiobj pen(::CreatePen(PS_INSIDEFRAME, Scaled(1), m_frameColour));
        unique_hgdiobj brush(::CreateSolidBrush(m_colourA));
        SelectObjectGuard selectPen(dc, pen.get());
        SelectObjectGuard selectBrush(dc, brush.get());
        ::RoundRect(dc, client.left, client.top, client.right, client.bottom, Scaled(m_cornerWidth),
                    Scaled(m_cornerHeight));
    } else if (m_style & kVerticalGradient) {
        FillGradientRect(dc, client, m_colourA, m_colourB, TRUE);
    } else if (m_style & kHorizontalGradient) {
        FillGradientRect(dc, client, m_colourA, m_colourB, FALSE);
    } else if (m_style & kMirroredGradient) {
        // Two horizontal fills meet at the middle, B to A and then A to B, which puts A at the
        // centre.
        const LONG middle = client.left + width / 2;
        FillGradientRect(dc, {client.left, client.top, middle, client.bottom}, m_colourB, m_colourA, FALSE);
        FillGradientRect(dc, {middle, client.top, client.right, client.bottom}, m_colourA, m_colourB, FALSE);
    } else if (m_style & (kBitmapCentred | kBitmapStretched | kBitmapAtOrigin)) {
        DrawBitmap(dc, client, m_style & (kBitmapCentred | kBitmapStretched | kBitmapAtOrigin));
    }
}

void CBoldTextStatic::DrawBitmap(HDC dc, const RECT& client, DWORD placement) {
    // With no bitmap, no size from GetObjectA or no memory context, nothing is drawn.
    if (!m_bitmap) return;
    BITMAP info = {};
    if (!::GetObjectA(m_bitmap.get(), sizeof(info), &info)) return;
    const unique_hdc source(::CreateCompatibleDC(dc));
    if (!source) return;
    const SelectObjectGuard selectBitmap(source.get(), m_bitmap.get());
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // Centred: offset by half the spare room, which goes negative and crops equally on both sides
    // when the bitmap is larger.
    if (placement & kBitmapCentred) {
        ::BitBlt(dc, client.left + (width - info.bmWidth) / 2, client.top + (height - info.bmHeight) / 2, info.bmWidth,
                 info.bmHeight, source.get(), 0, 0, SRCCOPY);
    } else if (placement & kBitmapStretched) {
        // HALFTONE gives smoother scaling; the previous mode is put back afterwards.
        const int previousMode = ::SetStretchBltMode(dc, HALFTONE);
        ::StretchBlt(dc, client.left, client.top, width, height, source.get(), 0, 0, info.bmWidth, info.bmHeight,
                     SRCCOPY);
        ::SetStretchBltMode(dc, previousMode);
    } else {
        ::BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source.get(), 0, 0, SRCCOPY);
    }
}

void CBoldTextStatic::DrawDecorations(HDC dc, const RECT& client) {
    const int line = Scaled(1);
    // The frame and the underline are both one scaled pixel thick; the underline is the bottom
    // row, in COLOR_BTNSHADOW.
    if (m_style & kFrame) FrameRectangle(dc, client, m_frameColour, line);
    if (m_style & kBottomLine) {
        FillSolidRect(dc, {client.left, client.bottom - line, client.right, client.bottom},
                      ::GetSysColor(COLOR_BTNSHADOW));
    }
}
