// The main window's own painting: three flat bands inside a two-ring frame, and the log rows, in
// the dark palette or, with a high-contrast theme on, in the system's colours.
#include <windows.h>
#include <commctrl.h>

#include "app/handles.h"
#include "ui/look/dpi.h"
#include "ui/controls/drawing.h"
#include "ui/main_window/main_dialog.h"
#include "ui/look/palette.h"

// At start and whenever the system's colours or the high-contrast theme may have changed: every
// part of the window takes the colours of the moment and is drawn again at once.
void MainDialog::ApplyColours() {
    const bool highContrast = IsHighContrastOn();
    m_colours = WindowColoursFor(highContrast);
    ConfigureMainDialogButton(m_boostButton, m_colours.footerBand, m_colours);
    ConfigureMainDialogButton(m_restoreButton, m_colours.footerBand, m_colours);
    ConfigureMainDialogButton(m_minimizeButton, m_colours.titleBand, m_colours);
    ConfigureMainDialogButton(m_closeButton, m_colours.titleBand, m_colours);
    m_caption.SetLook({m_colours.captionText, m_colours.buttonDisabledInk});
    ::SendMessageA(m_log.List(), LVM_SETBKCOLOR, 0, m_colours.logBackground);
    if (::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED) {
        ::SetLayeredWindowAttributes(m_hWnd, 0, highContrast ? 255 : palette::kWindowAlpha, LWA_ALPHA);
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void MainDialog::OnEraseBackground(HDC dc) {
    RECT c = {};
    ::GetClientRect(m_hWnd, &c);
    // Heights fixed for the DPI; in a very low window the footer paints over the title band.
    const int title = ScaleToDpi(palette::kTitleBandHeight, m_dpi);
    const int footer = ScaleToDpi(palette::kFooterBandHeight, m_dpi);
    const int ring = ScaleToDpi(palette::kFrameRingWidth, m_dpi);
    FillGradientRect(dc, {c.left, c.top, c.right, c.top + title}, m_colours.titleBand, m_colours.titleBand, TRUE);
    FillGradientRect(dc, {c.left, c.top + title, c.right, c.bottom - footer}, m_colours.middleBand,
                     m_colours.middleBand, TRUE);
    FillGradientRect(dc, {c.left, c.bottom - footer, c.right, c.bottom}, m_colours.footerBand, m_colours.footerBand,
                     TRUE);
    FrameRectangle(dc, c, m_colours.outerRing, ring);
    FrameRectangle(dc, {c.left + ring, c.top + ring, c.right - ring, c.bottom - ring}, m_colours.innerRing, ring);
}

// Every owner-drawn item with a text is a log row: its text on the log's background, in the
// selected colours when selected, and framed in the text's colour while it has the focus.
void MainDialog::OnDrawItem(const DRAWITEMSTRUCT& item) {
    const auto* text = reinterpret_cast<const std::string*>(item.itemData);
    if (!text || !item.hDC) return;
    const HDC dc = item.hDC;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillSolidRect(dc, item.rcItem, selected ? m_colours.logSelectedBackground : m_colours.logBackground);
    const COLORREF ink = selected ? m_colours.logSelectedText : m_colours.logText;
    if (item.itemState & ODS_FOCUS) FrameRectangle(dc, item.rcItem, ink, ScaleToDpi(1, m_dpi));

    RECT textRect = item.rcItem;
    const int inset = ScaleToDpi(palette::kLogRowTextInset, m_dpi);
    ::InflateRect(&textRect, -inset, -inset);

    // Without a row font the text is drawn in the context's current one.
    SelectObjectGuard selectFont(dc, m_logFont ? m_logFont.get() : ::GetCurrentObject(dc, OBJ_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ink);
    DrawProgramText(dc, *text, &textRect, DT_WORD_ELLIPSIS | DT_NOPREFIX);
}
