#include "ui/controls/caption_static.h"

#include "app/window_text.h"
#include "ui/controls/drawing.h"

BOOL CaptionStatic::Attach(HWND control) {
    const BOOL subclassed = SubclassWindow(control);
    if (!subclassed) return FALSE;  // without a window there is nothing to set up
    m_text = GetWindowTextString(control);
    // The parent's font is made for the DPI of the window the control sits in.
    m_dpi = m_fontRecordDpi = WindowDpi(control);
    m_fontRecord = ParentFontRecord(control);
    m_fontRecord.lfWeight = kHeavyFontWeight;
    m_font.reset(::CreateFontIndirectA(&m_fontRecord));
    return subclassed;
}

void CaptionStatic::SetLook(const Look& look) {
    m_look = look;
    InvalidateWithParent();
}

void CaptionStatic::SetDpi(UINT dpi) {
    if (dpi == m_dpi) return;
    m_dpi = dpi;
    const LOGFONTA font = FontRecordAtDpi(m_fontRecord, m_fontRecordDpi, m_dpi);
    m_font.reset(::CreateFontIndirectA(&font));
    InvalidateWithParent();
}

bool CaptionStatic::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        Paint();
        result = 0;
        return true;
    case WM_ENABLE:
        InvalidateWithParent();
        result = 0;
        return true;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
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

void CaptionStatic::InvalidateWithParent() {
    const HWND parent = ::GetParent(m_hWnd);
    if (::IsWindow(parent)) {
        RECT under = {};
        ::GetWindowRect(m_hWnd, &under);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&under), 2);
        ::InvalidateRect(parent, &under, TRUE);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CaptionStatic::Paint() {
    const PaintGuard paint(m_hWnd);
    const HDC dc = paint.get();
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    if (m_text.empty()) return;

    const LONG_PTR windowStyle = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    UINT format = 0;
    if ((windowStyle & SS_TYPEMASK) == SS_RIGHT) {
        format = DT_RIGHT;
    } else if ((windowStyle & SS_TYPEMASK) == SS_CENTER) {
        format = DT_CENTER;
    }
    format |= (windowStyle & SS_CENTERIMAGE) ? (DT_VCENTER | DT_SINGLELINE) : DT_WORDBREAK;

    ::SetBkMode(dc, TRANSPARENT);
    // A null font leaves the context's current font in use.
    SelectObjectGuard selectFont(dc, m_font ? m_font.get() : ::GetCurrentObject(dc, OBJ_FONT));
    ::SetTextColor(dc, ::IsWindowEnabled(m_hWnd) ? m_look.ink : m_look.disabledInk);
    DrawProgramText(dc, m_text, &client, format);
}
