#pragma once
// The running copy's mark in its session: a hidden message-only window that a later start of the
// program finds and asks to show the copy's window. The copy runs elevated and a start may not
// (a standard user's, or one that did not ask to elevate), and User Interface Privilege Isolation
// drops a message from a lower integrity level to an elevated window unless that window lets it in
// (learn.microsoft.com: "ChangeWindowMessageFilterEx function"): so the request is a message of its
// own that this window lets in, and no other.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>

class RunningCopyWindow {
public:
    // name: the program's instance name, which the window's class and message are named after.
    explicit RunningCopyWindow(std::string name) : m_name(std::move(name)) {}
    ~RunningCopyWindow();
    RunningCopyWindow(const RunningCopyWindow&) = delete;
    RunningCopyWindow& operator=(const RunningCopyWindow&) = delete;

    // Creates the window on the calling thread, whose messages must be dispatched; onShowRequest
    // runs there for each request. False when it could not be made.
    bool Create(HINSTANCE instance, std::function<void()> onShowRequest);
    void SetShowRequestHandler(std::function<void()> onShowRequest) { m_onShowRequest = std::move(onShowRequest); }

    // Whether a running copy's window is in this session (window searches cross no session).
    static bool ExistsInThisSession(const std::string& name);
    // Asks this session's running copy to show its window, and hands it this start's right to take
    // the foreground, which Windows otherwise refuses a process the user is not working in
    // (learn.microsoft.com: "AllowSetForegroundWindow function"). False when none runs.
    static bool AskToShow(const std::string& name);
    // The registered message of the request.
    static UINT ShowRequestMessage(const std::string& name);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::string m_name;
    UINT m_showRequest = 0;
    HWND m_window = nullptr;
    std::function<void()> m_onShowRequest;
};
