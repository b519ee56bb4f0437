#pragma once
// The window's caption line: a static control whose text we draw ourselves, bold and in the ink
// its look gives, straight onto whatever the parent painted beneath it. The text is aligned as the
// control's SS_ style says.
#include <windows.h>

#include <string>

#include "app/handles.h"
#include "ui/look/dpi.h"
#include "ui/toolkit/window_impl.h"

class CaptionStatic : public CWindowImpl {
public:
    // The ink of the text while the control is enabled and while it is not.
    struct Look {
        COLORREF ink = RGB(0, 0, 0);
        COLORREF disabledInk = RGB(128, 128, 128);
    };

    // Takes over the static window, keeps its text and makes the heavy font. Non-zero on success.
    BOOL Attach(HWND control);
    void SetLook(const Look& look);
    const Look& GetLook() const { return m_look; }
    // Draws the text for a window at dpi: the font is made again for it. Attaching takes the DPI of
    // the control's window.
    void SetDpi(UINT dpi);
    UINT Dpi() const { return m_dpi; }
    // What is drawn: the text set last (WM_SETTEXT), in this font.
    const std::string& Text() const { return m_text; }
    HFONT Font() const { return static_cast<HFONT>(m_font.get()); }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Paint();
    // The parent repaints its background under the control first, so an old longer text leaves no trace.
    void InvalidateWithParent();

    Look m_look;
    std::string m_text;
    unique_hgdiobj m_font;
    UINT m_dpi = kDesignDpi;
    LOGFONTA m_fontRecord = {};  // the font for m_fontRecordDpi
    UINT m_fontRecordDpi = kDesignDpi;
};
