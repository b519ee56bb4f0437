// The main window's own painting: three flat bands inside a two-ring frame, and the log rows.
#include "app/handles.h"
#include "ui/drawing.h"
#include "ui/main_dlg.h"
#include "ui/palette.h"

void CMainDlg::OnEraseBackground(HDC dc) {
    RECT c = {};
    ::GetClientRect(m_hWnd, &c);
    // Fixed pixel heights; in a very low window the footer paints over the title band.
    FillGradientRect(dc, {c.left, c.top, c.right, c.top + palette::kTitleBandHeight}, palette::kTitleBand,
                     palette::kTitleBand, TRUE);
    FillGradientRect(dc, {c.left, c.top + palette::kTitleBandHeight, c.right, c.bottom - palette::kFooterBandHeight},
                     palette::kMiddleBand, palette::kMiddleBand, TRUE);
    FillGradientRect(dc, {c.left, c.bottom - palette::kFooterBandHeight, c.right, c.bottom}, palette::kFooterBand,
                     palette::kFooterBand, TRUE);
    FrameRectangle(dc, c, palette::kOuterRing);
    FrameRectangle(dc, {c.left + 1, c.top + 1, c.right - 1, c.bottom - 1}, palette::kInnerRing);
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
    ::InflateRect(&textRect, -palette::kLogRowTextInset, -palette::kLogRowTextInset);

    LOGFONTA font = {};
    ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)), sizeof(font), &font);
    unique_hgdiobj rowFont(::CreateFontIndirectA(&font));
    // Without a row font the text is drawn in the context's current one.
    SelectObjectGuard selectFont(dc, rowFont ? rowFont.get() : ::GetCurrentObject(dc, OBJ_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, selected ? palette::kLogTextSelected : palette::kLogText);
    DrawProgramText(dc, *text, &textRect, DT_WORD_ELLIPSIS | DT_NOPREFIX);
}
