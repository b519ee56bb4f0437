// The main window's own painting: three flat bands inside a two-ring frame, and the log rows.
#include "app/handles.h"
#include "ui/dpi.h"
#include "ui/drawing.h"
#include "ui/main_dlg.h"
#include "ui/palette.h"

void CMainDlg::OnEraseBackground(HDC dc) {
    RECT c = {};
    ::GetClientRect(m_hWnd, &c);
    // Heights fixed for the DPI; in a very low window the footer paints over the title band.
    const int title = ScaleToDpi(palette::kTitleBandHeight, m_dpi);
    const int footer = ScaleToDpi(palette::kFooterBandHeight, m_dpi);
    const int ring = ScaleToDpi(palette::kFrameRingWidth, m_dpi);
    FillGradientRect(dc, {c.left, c.top, c.right, c.top + title}, palette::kTitleBand, palette::kTitleBand, TRUE);
    FillGradientRect(dc, {c.left, c.top + title, c.right, c.bottom - footer}, palette::kMiddleBand,
                     palette::kMiddleBand, TRUE);
    FillGradientRect(dc, {c.left, c.bottom - footer, c.right, c.bottom}, palette::kFooterBand, palette::kFooterBand,
                     TRUE);
    FrameRectangle(dc, c, palette::kOuterRing, ring);
    FrameRectangle(dc, {c.left + ring, c.top + ring, c.right - ring, c.bottom - ring}, palette::kInnerRing, ring);
}

// Every owner-drawn item with a text is a log row: green text on the middle band's grey, lighter
// green when selected, no focus rectangle.
void CMainDlg::OnDrawItem(const DRAWITEMSTRUCT& item) {
    const auto* text = reinterpret_cast<const std::string*>(item.itemData);
    if (!text || !item.hDC) return;
    const HDC dc = item.hDC;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillSolidRect(dc, item.rcItem, palette::kLogBackground);

    RECT textRect = item.rcItem;
    const int inset = ScaleToDpi(palette::kLogRowTextInset, m_dpi);
    ::InflateRect(&textRect, -inset, -inset);

    // Without a row font the text is drawn in the context's current one.
    SelectObjectGuard selectFont(dc, m_logFont ? m_logFont.get() : ::GetCurrentObject(dc, OBJ_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, selected ? palette::kLogTextSelected : palette::kLogText);
    DrawProgramText(dc, *text, &textRect, DT_WORD_ELLIPSIS | DT_NOPREFIX);
}
