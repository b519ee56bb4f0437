// The log panel: the list in the middle of the window where every step is reported as one row.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <utility>

#include "ui/main_window/log_line.h"
#include "ui/main_window/main_dialog.h"

namespace {
constexpr int kInitialColumnWidth = 100;
char kColumnTitle[] = "Column";  // never shown: the list has no header
}  // namespace

// A worker's line is posted to the window's thread, which inserts it: the worker never waits for
// the window, and its lines arrive in order, before the end of its run (posted after them). Every
// line goes to the history file at once, from whichever thread logs it.
void MainDialog::AddLogLine(const std::string& text, bool stamped) {
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    m_history.Append(now, text);
    std::string line = FormatLogLine(now, text, stamped);
    if (!m_hWnd) return;
    if (::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId()) {
        InsertLogLine(line);
        return;
    }
    m_postedLines.Post(m_hWnd, WM_RUNLOGLINE, std::make_unique<std::string>(std::move(line)));
}

// On the window's thread; the run host passes the line on to whoever follows the runs.
void MainDialog::InsertLogLine(const std::string& line) {
    // The row owns a heap copy of its line, which the row drawing draws: the list takes it over as
    // the item's data once the item exists, and OnLogItemDeleted takes it back to free it.
    auto copy = std::make_unique<std::string>(line);
    std::string text = line;
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(::SendMessageA(m_logList, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = text.data();
    item.lParam = reinterpret_cast<LPARAM>(copy.get());
    const auto index = static_cast<int>(::SendMessageA(m_logList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    if (index >= 0) {
        copy.release();  // the item owns it now
        ::SendMessageA(m_logList, LVM_ENSUREVISIBLE, index, FALSE);
    }
    m_runHost.LineShown(line);
}

// The one column is as wide as the list's client area, which changes when the scroll bar comes or goes.
void MainDialog::FitLogColumn() {
    RECT client = {};
    ::GetClientRect(m_logList, &client);
    const auto width = static_cast<WORD>(client.right - client.left);
    ::SendMessageA(m_logList, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
}

void MainDialog::InsertLogColumn() {
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = kInitialColumnWidth;
    column.pszText = kColumnTitle;
    ::SendMessageA(m_logList, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

void MainDialog::OnLogItemDeleted(LPARAM lParam) {
    const auto* deleted = reinterpret_cast<const NMLISTVIEW*>(lParam);
    const std::unique_ptr<std::string> reclaimed(reinterpret_cast<std::string*>(deleted->lParam));
}
