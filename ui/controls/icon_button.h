#pragma once
// A push button of a dialog template that the program draws entirely itself: a flat face with a
// rounded one-pixel outline and a centred caption, in one ink while enabled and another when not,
// a second outline inside the first while it has the keyboard focus, and a one-pixel shift while
// pressed. A click, Space or Enter is reported to the parent as BN_CLICKED; its window text stays
// what a screen reader says, while the drawn caption may be a glyph.
#include <windows.h>

#include <string>

#include "app/handles.h"
#include "ui/look/dpi.h"
#include "ui/controls/drawing.h"
#include "ui/toolkit/window_impl.h"

class IconButton : public CWindowImpl {
public:
    // State bits.
    static constexpr DWORD kFocused = 0x2;
    static constexpr DWORD kPressed = 0x4;

    // The colours of the button: its face (also the corners outside the outline), and the ink of
    // the outline, the caption and the focus mark while enabled and while disabled.
    struct Look {
        COLORREF face = RGB(255, 255, 255);
        COLORREF ink = RGB(0, 0, 0);
        COLORREF disabledInk = RGB(192, 192, 192);
    };

    IconButton() = default;
    ~IconButton() override;

    // Takes over the button window; the caption is its window text, in the dialog's font. Non-zero
    // on success.
    BOOL Attach(HWND button);
    void SetLook(const Look& look);
    const Look& GetLook() const { return m_look; }
    // What is drawn instead of the window text, which stays the button's accessible name.
    void SetCaption(const std::string& caption);
    // Draws the button for a window at dpi: the font is made again for it, and every size below
    // (designed at 96 DPI) is scaled to it. Attaching takes the DPI of the button's window.
    void SetDpi(UINT dpi);
    UINT Dpi() const { return m_dpi; }
    // Invalidate and update at once.
    void Repaint();

    std::string m_caption;
    unique_hgdiobj m_captionFont;
    DWORD m_state = 0;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnMouseMove(LPARAM lParam);
    void OnLButtonUp();
    void OnKey(UINT message, WPARAM key);
    void OnEnable(bool enabled);
    void Click();
    void Paint(HDC target);
    void DrawButton(HDC dc, int width, int height);
    void SetStateBit(DWORD bit, bool on);
    void MakeFont();
    int Scaled(int designPixels) const { return ScaleToDpi(designPixels, m_dpi); }

    Look m_look;
    bool m_spaceDown = false;  // pressed by the space bar, clicked when it is released
    UINT m_dpi = kDesignDpi;
    LOGFONTA m_captionFontRecord = {};  // for m_fontRecordDpi, scaled to m_dpi
    UINT m_fontRecordDpi = kDesignDpi;
    MemoryCanvas m_buffer;  // the whole button, drawn off screen
};
