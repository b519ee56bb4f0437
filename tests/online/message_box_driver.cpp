/*
 * Answers a message box from a second thread the way a user would. It polls for a visible dialog
 * window of this process and reads its caption and message. It then clicks the wanted button by
 * moving the X pointer with xdotool, and repeats until the box closes or the caller's deadline
 * passes.
 */
#include "tests/online/message_box_driver.h"

#include <cstdio>

#include "app/handles.h"

namespace {

// This is the poll interval used while looking for the box; 25 of these (500 ms) also separate
// repeated clicks.
constexpr DWORD kPollMs = 20;

HWND FindOwnMessageBox() {
    struct Search {
        HWND found = nullptr;
    } search;
    ::EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            char className[32] = {};
            ::GetClassNameA(window, className, sizeof className);
            // A window is skipped unless it belongs to this process, has the dialog class "#32770"
            // that message boxes use, and is visible; returning FALSE stops EnumWindows at the
            // first such window.
            if (process != ::GetCurrentProcessId() || std::string(className) != "#32770" || !::IsWindowVisible(window))
                return TRUE;
            reinterpret_cast<Search*>(context)->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string WindowText(HWND window) {
    // The extra character leaves room for the terminating zero; the string is then cut to the
    // count GetWindowTextA returns, which is 0 for a window without text.
    std::string text(static_cast<size_t>(::GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The message text is the box's one static control with text (the icon's static has none).
std::string MessageText(HWND box) {
    std::string text;
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM context) -> BOOL {
            char className[32] = {};
            ::GetClassNameA(child, className, sizeof className);
            const std::string childText = WindowText(child);
            if (std::string(className) != "Static" || childText.empty()) return TRUE;
            *reinterpret_cast<std::string*>(context) = childText;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

// Moves the X pointer to the screen point and clicks the left button; waits for xdotool to end.
void ClickThroughX(POINT point) {
    char commandLine[128];
    std::snprintf(commandLine, sizeof commandLine, "Z:\\usr\\bin\\xdotool mousemove %ld %ld click 1", point.x, point.y);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return;
    unique_handle process(info.hProcess);
    unique_handle thread(info.hThread);
    ::WaitForSingleObject(process.get(), 5000);
}

}  // namespace

SeenMessageBox AnswerMessageBox(int buttonId, DWORD timeoutMs) {
    SeenMessageBox seen;
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    HWND box = nullptr;
    while (!(box = FindOwnMessageBox())) {
        // On timeout the result keeps shown false and empty caption and text.
        if (::GetTickCount64() > deadline) return seen;
        ::Sleep(kPollMs);
    }
    seen.shown = true;
    seen.caption = WindowText(box);
    seen.text = MessageText(box);
    // Each round clicks the button's centre, then gives the box up to 500 ms to close; if the id
    // names no control, GetWindowRect fails and the round only waits.
    while (::IsWindow(box) && ::GetTickCount64() <= deadline) {
        RECT button = {};
        if (::GetWindowRect(::GetDlgItem(box, buttonId), &button)) {
            ClickThroughX({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
        }
        for (int i = 0; i < 25 && ::IsWindow(box); ++i) ::Sleep(kPollMs);
    }
    return seen;
}
