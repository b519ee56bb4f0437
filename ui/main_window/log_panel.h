#pragma once
// The log panel: the list in the middle of the window where every step is reported as one row, and
// the history file that keeps every row after the program exits. A line may be written from any
// thread: the history gets it at once, and the row waits, owned, until the window's thread shows
// it, so a worker never waits for the window and its lines arrive in order, before the end of its
// run (posted after them).
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "app/history_file.h"
#include "app/posted_values.h"

class LogPanel {
public:
    // folder: where the history file lies.
    explicit LogPanel(const std::string& folder) : m_history(folder) {}
    LogPanel(const LogPanel&) = delete;
    LogPanel& operator=(const LogPanel&) = delete;

    // On the window's thread, before the first row: the list control, the window that gets
    // postedMessage when a row written elsewhere waits (its handler calls OnLinePosted), and what
    // hears of each row shown.
    void Attach(HWND list, HWND window, UINT postedMessage, std::function<void(const std::string&)> shown);
    // Any thread. Before Attach only the history file gets the line.
    void Write(const std::string& text, bool stamped);
    // On the window's thread.
    void OnLinePosted();
    // The one column as wide as the list's client area, which changes when the scroll bar comes or goes.
    void FitColumn();
    // The handler of LVN_DELETEITEM: frees the row's line.
    void OnItemDeleted(const NMLISTVIEW& deleted);
    HWND List() const { return m_list; }
    const std::string& HistoryPath() const { return m_history.Path(); }

private:
    void Insert(const std::string& line);

    HistoryFile m_history;
    PostedValues<std::string> m_posted;
    HWND m_list = nullptr;
    HWND m_window = nullptr;
    UINT m_postedMessage = 0;
    std::function<void(const std::string&)> m_shown;
};
