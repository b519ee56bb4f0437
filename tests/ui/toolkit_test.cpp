// The toolkit on real windows: the dialog base on the program's own template, the subclassing base
// on a static control, and the message loop with its hooks.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/res/resource.h"
#include "ui/toolkit/dialog_impl.h"
#include "ui/toolkit/message_loop.h"
#include "ui/toolkit/window_impl.h"

namespace {
// A private message both test classes answer with kAnswer. A window that does not handle it
// returns 0 instead, so the two results tell handled from passed on.
constexpr UINT kAskResult = WM_APP + 10;
constexpr LRESULT kAnswer = 1234;

// Registers the common-control bar classes first; creating a dialog fails when a control in its
// template has an unregistered class.
void InitControls() {
    const INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
}

// Records, in order, each message its handler receives. It notes whether the object was already
// bound to its window when WM_MEASUREITEM came, and counts OnFinalMessage calls.
class RecordingDialog final : public CDialogImpl {
public:
    RecordingDialog() : CDialogImpl(IDD_MAINDLG) {}
    std::vector<UINT> messages;
    bool boundAtMeasureItem = false;
    int finalMessages = 0;

protected:
    // Returning true claims the message and hands result back to the sender; false leaves it to
    // default handling.
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
        messages.push_back(message);
        switch (message) {
        case WM_MEASUREITEM:
            // True only if the base set m_hWnd before this early message, which arrives while the
            // dialog is still being created.
            boundAtMeasureItem = m_hWnd == window;
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
            result = TRUE;
            return true;
        case WM_INITDIALOG: result = TRUE; return true;
        case kAskResult: result = kAnswer; return true;
        default: return false;
        }
    }
    void OnFinalMessage(HWND) override { ++finalMessages; }
};

// Gives the position of the first match, or messages.size() when the message is absent: searching
// {5, 7} for 9 gives 2. This is why the test first asserts that the index is below the size.
std::size_t IndexOf(const std::vector<UINT>& messages, UINT message) {
    return static_cast<std::size_t>(std::find(messages.begin(), messages.end(), message) - messages.begin());
}
}  // namespace

TEST(CDialogImpl, BindsFromTheFirstMessageSoTheListsMeasureItemFindsTheObject) {
    InitControls();
    RecordingDialog dialog;
    const HWND window = dialog.Create(nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window, dialog.m_hWnd);
    ASSERT_LT(IndexOf(dialog.messages, WM_MEASUREITEM), dialog.messages.size());
    EXPECT_LT(IndexOf(dialog.messages, WM_MEASUREITEM), IndexOf(dialog.messages, WM_INITDIALOG));
    EXPECT_TRUE(dialog.boundAtMeasureItem);

    EXPECT_EQ(kAnswer, ::SendMessageA(window, kAskResult, 0, 0)) << "a handled message's result reaches the sender";

    // Destroying through the object must also unbind it and call OnFinalMessage exactly once.
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_EQ(1, dialog.finalMessages);
}

namespace {
// Subclasses an existing window. It answers kAskResult itself and records WM_SETTEXT's text but
// returns false, so the window's own procedure still handles that message.
class RecordingControl final : public CWindowImpl {
public:
    std::string textSeen;
    int finalMessages = 0;

protected:
    bool ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
        if (message == kAskResult) {
            result = kAnswer;
            return true;
        }
        if (message == WM_SETTEXT) textSeen = reinterpret_cast<const char*>(lParam);  // and passed on
        return false;
    }
    void OnFinalMessage(HWND) override { ++finalMessages; }
};

// A popup static with the text "before", so that a later SetWindowText visibly changes it.
HWND MakeStatic() {
    return ::CreateWindowExA(0, "STATIC", "before", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

// Reads at most 63 characters plus the terminator.
std::string TextOf(HWND window) {
    char text[64] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}
}  // namespace

TEST(CWindowImpl, HandlesItsMessagesChainsTheRestAndLetsGo) {
    const HWND window = MakeStatic();
    const HWND other = MakeStatic();
    // Kept so the test can check that unsubclassing puts back exactly this procedure.
    const LONG_PTR originalProc = ::GetWindowLongPtrA(window, GWLP_WNDPROC);
    RecordingControl control;
    ASSERT_TRUE(control.SubclassWindow(window));
    // The object is already attached to window, so the second call is refused.
    EXPECT_FALSE(control.SubclassWindow(other)) << "one window per object";

    EXPECT_EQ(kAnswer, ::SendMessageA(window, kAskResult, 0, 0));
    ::SetWindowTextA(window, "after");
    EXPECT_EQ("after", control.textSeen);
    EXPECT_EQ("after", TextOf(window)) << "the static's own procedure still stored the text";

    EXPECT_EQ(window, control.UnsubclassWindow());
    EXPECT_EQ(originalProc, ::GetWindowLongPtrA(window, GWLP_WNDPROC));
    // After unsubclassing, the static's own procedure gets kAskResult, which it does not know, so
    // the sender sees 0.
    EXPECT_EQ(0, ::SendMessageA(window, kAskResult, 0, 0));

    // Subclassed again so that destroying the window, not unsubclassing, is what ends the binding
    // this time.
    ASSERT_TRUE(control.SubclassWindow(window));
    ::DestroyWindow(window);
    EXPECT_EQ(nullptr, control.m_hWnd);
    EXPECT_EQ(1, control.finalMessages);
    ::DestroyWindow(other);
}

namespace {
constexpr UINT kSwallowed = WM_APP + 1;
constexpr UINT kDelivered = WM_APP + 2;
constexpr int kQuitCode = 7;
// A global, because the plain window procedure has no object in which to record.
std::vector<UINT> g_windowMessages;

constexpr UINT_PTR kQuitTimer = 1;
constexpr UINT kQuitDelayMs = 200;

// Ends the loop when the quit timer fires.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_APP and above are kept, so the system's own messages to the window do not disturb
    // the comparison with {kDelivered}.
    if (message >= WM_APP) g_windowMessages.push_back(message);
    if (message == WM_TIMER && wParam == kQuitTimer) {
        ::KillTimer(window, kQuitTimer);
        ::PostQuitMessage(kQuitCode);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Returning TRUE tells the loop the message is consumed, so it is neither translated nor
// dispatched.
class SwallowingFilter final : public CMessageFilter {
public:
    std::vector<UINT> seen;
    BOOL PreTranslateMessage(MSG* message) override {
        if (message->message >= WM_APP) seen.push_back(message->message);
        return message->message == kSwallowed;
    }
};

// Asks for no further idle calls. Its first call arms a timer that ends the loop a little later; a
// loop that went on calling idle handlers on an empty queue would call it again meanwhile, spinning
// the processor, where a sound loop waits for the timer's message instead.
class TimerArmingIdleHandler final : public CIdleHandler {
public:
    explicit TimerArmingIdleHandler(HWND window) : m_window(window) {}
    int calls = 0;
    BOOL OnIdle() override {
        if (++calls == 1) ::SetTimer(m_window, kQuitTimer, kQuitDelayMs, nullptr);
        return FALSE;
    }

private:
    HWND m_window;
};
}  // namespace

TEST(CMessageLoop, FiltersSeeEveryMessageIdleHandlersRunOnAnEmptyQueueAndQuitEndsIt) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TarveloLoopTest";
    ::RegisterClassA(&windowClass);
    // A message-only window receives posted messages and timer messages without ever being shown.
    const HWND window = ::CreateWindowExA(0, "TarveloLoopTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, window);

    CMessageLoop loop;
    SwallowingFilter filter;
    TimerArmingIdleHandler idle(window);
    loop.AddMessageFilter(&filter);
    loop.AddIdleHandler(&idle);
    ::PostMessageA(window, kSwallowed, 0, 0);
    ::PostMessageA(window, kDelivered, 0, 0);

    // Run returns the code passed to PostQuitMessage when the timer fires, here 7.
    EXPECT_EQ(kQuitCode, loop.Run());
    // Both posted messages reach the filter in the order they were posted, but only kDelivered
    // reaches the window.
    EXPECT_EQ((std::vector<UINT>{kSwallowed, kDelivered}), filter.seen);
    EXPECT_EQ((std::vector<UINT>{kDelivered}), g_windowMessages) << "a consumed message is not dispatched";
    EXPECT_EQ(1, idle.calls) << "an idle handler that asks for nothing more is not called again on an empty queue";

    // The filter and handler are removed while they still live; the loop was declared first, so it
    // outlives them.
    loop.RemoveMessageFilter(&filter);
    loop.RemoveIdleHandler(&idle);
    ::DestroyWindow(window);
}
