/*
 * Marks a running copy of the program with a message-only window whose class name and show-request
 * message are built from the instance name. A later start finds that window by class among the
 * message-only windows and posts it the request. Create registers the class and creates the window
 * with this as the creation parameter; WindowProc stores that pointer at WM_NCCREATE and passes
 * each show request to the stored callback. The destructor destroys the window, so the object must
 * live as long as the window does.
 */
#include "app/running_copy_window.h"

#include "app/lower_integrity_messages.h"

namespace {
std::string WindowClass(const std::string& name) {
    // Copies with different instance names get different classes and so never find each other.
    return "Tarvelo.RunningCopy." + name;
}

HWND FindCopyWindow(const std::string& name) {
    // HWND_MESSAGE limits the search to message-only windows.
    return ::FindWindowExA(HWND_MESSAGE, nullptr, WindowClass(name).c_str(), nullptr);
}
}  // namespace

RunningCopyWindow::~RunningCopyWindow() {
    if (m_window) ::DestroyWindow(m_window);
}

UINT RunningCopyWindow::ShowRequestMessage(const std::string& name) {
    // Every process that registers the same string gets the same number, which is how the finder
    // and the copy agree; 0 means registration failed.
    return ::RegisterWindowMessageA(("Tarvelo.ShowWindow." + name).c_str());
}

bool RunningCopyWindow::Create(HINSTANCE instance, std::function<void()> onShowRequest) {
    m_onShowRequest = std::move(onShowRequest);
    m_showRequest = ShowRequestMessage(m_name);
    const std::string className = WindowClass(m_name);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className.c_str();
    ::RegisterClassA(&windowClass);  // fails harmlessly when already registered by this process
    // this travels as the creation parameter and reaches WindowProc in WM_NCCREATE.
    m_window = ::CreateWindowExA(0, className.c_str(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!m_window) return false;
    OutsideMessageIds ids;
    ids.showRequest = m_showRequest;
    // Refused, a request from a start without the rights is lost; one with them still arrives.
    LetInFromLowerIntegrity(m_window, MessagesLetIn(ProgramWindow::RunningCopy, ids));
    return true;
}

bool RunningCopyWindow::ExistsInThisSession(const std::string& name) {
    return FindCopyWindow(name) != nullptr;
}

bool RunningCopyWindow::AskToShow(const std::string& name) {
    const HWND window = FindCopyWindow(name);
    if (!window) return false;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    // Hands on this start's right to take the foreground, which the user's start gave it.
    ::AllowSetForegroundWindow(processId);
    return ::PostMessageA(window, ShowRequestMessage(name), 0, 0) != FALSE;
}

LRESULT CALLBACK RunningCopyWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<RunningCopyWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    // The check on 0 keeps a failed registration from turning WM_NULL, whose number is 0, into a
    // show request.
    if (self && message == self->m_showRequest && message != 0) {
        if (self->m_onShowRequest) self->m_onShowRequest();
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}
