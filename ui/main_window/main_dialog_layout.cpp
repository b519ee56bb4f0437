// The main window at the display's scale: its fonts and metrics for the DPI it is shown at, its
// docking in the corner of a work area, and its new layout when it moves to a monitor of another
// scale.
#include <windows.h>

#include <algorithm>

#include "app/handles.h"
#include "ui/look/dpi.h"
#include "ui/main_window/main_dialog.h"
#include "ui/look/palette.h"
#include "ui/toolkit/app_module.h"
#include "ui/main_window/window_placement.h"

namespace {
HICON LoadWindowIcon(int widthMetric, int heightMetric, UINT dpi) {
    return static_cast<HICON>(::LoadImageA(g_appModule.GetModuleInstance(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON,
                                           SystemMetricForDpi(widthMetric, dpi), SystemMetricForDpi(heightMetric, dpi),
                                           LR_DEFAULTCOLOR));
}

// rect, laid out for `from` DPI, as laid out for `to`: each edge scaled on its own, so a layout
// scaled there and back is the one it started as.
RECT ScaleRect(const RECT& rect, UINT to, UINT from) {
    const auto scale = [&](LONG value) { return ::MulDiv(value, static_cast<int>(to), static_cast<int>(from)); };
    return {scale(rect.left), scale(rect.top), scale(rect.right), scale(rect.bottom)};
}

RECT WorkAreaOf(const RECT& rect) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (::GetMonitorInfoA(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
    RECT primary = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &primary, 0);
    return primary;
}
}  // namespace

// First called for WM_MEASUREITEM, which arrives before WM_INITDIALOG. By then the dialog manager
// has made the dialog's font and placed the controls for the window's DPI: that is the layout
// every other scale is worked out from.
void MainDialog::PrepareForDpi() {
    if (m_layoutDpi) return;
    m_layoutDpi = m_dpi = WindowDpi(m_hWnd);
    const auto dialogFont = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    ::GetObjectA(dialogFont, sizeof(m_dialogFontRecord), &m_dialogFontRecord);
    MakeLogFont();
}

// The log rows are drawn in the dialog's font, made for the window's current DPI.
void MainDialog::MakeLogFont() {
    const LOGFONTA font = FontRecordAtDpi(m_dialogFontRecord, m_layoutDpi, m_dpi);
    m_logFont.reset(::CreateFontIndirectA(&font));
}

// The designed row height, or more when the font's line and the insets above and below it need
// it (a large font, a script with tall letters): a row never cuts its text off.
int MainDialog::LogRowHeight() {
    PrepareForDpi();
    TEXTMETRICA metrics = {};
    {
        const WindowDcGuard dc(m_hWnd);
        const SelectObjectGuard selectFont(dc.get(), m_logFont.get());
        ::GetTextMetricsA(dc.get(), &metrics);
    }
    const int insets = 2 * ScaleToDpi(palette::kLogRowTextInset, m_dpi);
    return std::max(ScaleToDpi(palette::kLogRowHeight, m_dpi), static_cast<int>(metrics.tmHeight) + insets);
}

void MainDialog::SetWindowIcons() {
    m_bigIcon.reset(LoadWindowIcon(SM_CXICON, SM_CYICON, m_dpi));
    m_smallIcon.reset(LoadWindowIcon(SM_CXSMICON, SM_CYSMICON, m_dpi));
    ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon.get()));
    ::SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.get()));
}

// The window's size and every control's place as the dialog manager made them.
void MainDialog::RecordLayout() {
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    m_layoutSize = {window.right - window.left, window.bottom - window.top};
    m_layout.clear();
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect = {};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        m_layout.push_back({child, rect});
    }
}

void MainDialog::DockToWorkArea() {
    RECT window = {};
    RECT workArea = {};
    ::GetWindowRect(m_hWnd, &window);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    const POINT corner = DockPosition(window, workArea, ScaleToDpi(kDockRightGap, m_dpi));
    ::MoveWindow(m_hWnd, corner.x, corner.y, window.right - window.left, window.bottom - window.top, TRUE);
}

// The window came onto a monitor of another scale (suggested: where the system would put it).
// Everything is laid out again from the recorded layout, scaled to the new DPI, and the window
// is docked to the corner of that monitor's work area.
void MainDialog::OnDpiChanged(UINT dpi, const RECT& suggested) {
    if (!dpi || !m_layoutDpi || dpi == m_dpi) return;
    m_dpi = dpi;

    // Fonts first: the list measures its rows again (with the new font) when it is resized.
    MakeLogFont();
    ::SendMessageA(m_log.List(), WM_SETFONT, reinterpret_cast<WPARAM>(m_logFont.get()), FALSE);
    for (IconButton* button : {&m_boostButton, &m_restoreButton, &m_minimizeButton, &m_closeButton}) {
        button->SetDpi(dpi);
    }
    m_caption.SetDpi(dpi);
    SetWindowIcons();

    for (const ControlPlacement& placement : m_layout) {
        const RECT rect = ScaleRect(placement.rect, dpi, m_layoutDpi);
        ::SetWindowPos(placement.control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const RECT size = ScaleRect({0, 0, m_layoutSize.cx, m_layoutSize.cy}, dpi, m_layoutDpi);
    const POINT corner = DockPosition(size, WorkAreaOf(suggested), ScaleToDpi(kDockRightGap, dpi));
    ::SetWindowPos(m_hWnd, nullptr, corner.x, corner.y, size.right, size.bottom, SWP_NOZORDER | SWP_NOACTIVATE);

    m_log.FitColumn();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}
