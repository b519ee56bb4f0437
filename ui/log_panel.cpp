// The log panel: the list in the middle of the window where every step is reported as one row.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "ui/log_line.h"
#include "ui/main_dlg.h"

namespace {
constexpr int kInitialColumnWidth = 100;
char kColumnTitle[] = "Column";  // never shown: the list has no header
}  // namespace

// Every row also goes to the history file and to the command-line clients following a run.
// Every step is a message sent to the list, so a worker's call is carried out on the main thread
// while the worker waits; pointers into this frame stay valid for that long.
void CMainDlg::AddLogLine(const std::string& text, bool stamped) {
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    std::string line = FormatLogLine(now, text, stamped);
    m_history.Append(now, text);
    if (m_commandLine) m_commandLine->Feed(line);

    // The row owns a heap copy of its line, which the row drawing draws: the list takes it over as
    // the item's data once the item exists, and OnLogItemDeleted takes it back to free it.
    auto copy = std::make_unique<std::string>(line);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(::SendMessageA(m_logList, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = line.data();
    item.lParam = reinterpret_cast<LPARAM>(copy.get());
    const auto index = static_cast<int>(::SendMessageA(m_logList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    if (index < 0) return;  // the line is dropped, and the copy with it
    copy.release();         // the item owns it now
    ::SendMessageA(m_logList, LVM_ENSUREVISIBLE, index, FALSE);
}

// The one column is as wide as the list's client area, which changes when the scroll bar comes or goes.
void CMainDlg::FitLogColumn() {
    RECT client = {};
    ::GetClientRect(m_logList, &client);
    const auto width = static_cast<WORD>(client.right - client.left);
    ::SendMessageA(m_logList, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
}

void CMainDlg::InsertLogColumn() {
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = kInitialColumnWidth;
    column.pszText = kColumnTitle;
    ::SendMessageA(m_logList, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

void CMainDlg::OnLogItemDeleted(LPARAM lParam) {
    const auto* deleted = reinterpret_cast<const NMLISTVIEW*>(lParam);
    const std::unique_ptr<std::string> reclaimed(reinterpret_cast<std::string*>(deleted->lParam));
}
