#include "ui/main_window/log_panel.h"

#include <commctrl.h>

#include <memory>
#include <utility>

#include "ui/main_window/log_line.h"

namespace {
constexpr int kInitialColumnWidth = 100;
char kColumnTitle[] = "Column";  // never shown: the list has no header
}  // namespace

void LogPanel::Attach(HWND list, HWND window, UINT postedMessage, std::function<void(const std::string&)> shown) {
    m_list = list;
    m_window = window;
    m_postedMessage = postedMessage;
    m_shown = std::move(shown);
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = kInitialColumnWidth;
    column.pszText = kColumnTitle;
    ::SendMessageA(m_list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    FitColumn();
}

void LogPanel::Write(const std::string& text, bool stamped) {
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    m_history.Append(now, text);
    std::string line = FormatLogLine(now, text, stamped);
    if (!m_window) return;
    if (::GetWindowThreadProcessId(m_window, nullptr) == ::GetCurrentThreadId()) {
        Insert(line);
        return;
    }
    m_posted.Post(m_window, m_postedMessage, std::make_unique<std::string>(std::move(line)));
}

void LogPanel::OnLinePosted() {
    if (const std::unique_ptr<std::string> line = m_posted.Take()) Insert(*line);
}

void LogPanel::Insert(const std::string& line) {
    // The row owns a heap copy of its line, which the row drawing draws: the list takes it over as
    // the item's data once the item exists, and OnItemDeleted takes it back to free it.
    auto copy = std::make_unique<std::string>(line);
    std::string text = line;
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(::SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = text.data();
    item.lParam = reinterpret_cast<LPARAM>(copy.get());
    const auto index = static_cast<int>(::SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    if (index >= 0) {
        copy.release();  // the item owns it now
        ::SendMessageA(m_list, LVM_ENSUREVISIBLE, index, FALSE);
    }
    if (m_shown) m_shown(line);
}

void LogPanel::FitColumn() {
    RECT client = {};
    ::GetClientRect(m_list, &client);
    const auto width = static_cast<WORD>(client.right - client.left);
    ::SendMessageA(m_list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
}

void LogPanel::OnItemDeleted(const NMLISTVIEW& deleted) {
    const std::unique_ptr<std::string> reclaimed(reinterpret_cast<std::string*>(deleted.lParam));
}
