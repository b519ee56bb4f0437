/*
 * Shows a message box on a thread of its own, so the caller goes on while it is open. Show on an
 * open box brings that thread's windows to the front instead of opening a second one. Close posts
 * WM_CLOSE to those windows until the thread ends, and the destructor calls it, so the thread
 * never outlives the caption and text it reads.
 */
#include "ui/main_window/other_users_copy_notice.h"

#include <utility>

namespace {
constexpr DWORD kCloseRetryMs = 50;

void ForEachWindowOfThread(DWORD threadId, void (*action)(HWND)) {
    ::EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM act) -> BOOL {
            // The action travels through the LPARAM and is called for each top-level window of the
            // thread.
            reinterpret_cast<void (*)(HWND)>(act)(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(action));
}
}  // namespace

OtherUsersCopyNotice::OtherUsersCopyNotice(std::string caption, std::string text)
    : m_caption(std::move(caption)), m_text(std::move(text)) {}

OtherUsersCopyNotice::~OtherUsersCopyNotice() {
    Close();
}

bool OtherUsersCopyNotice::IsOpen() const {
    // Open means a thread was made and has not ended yet: the zero timeout only polls.
    return m_thread && ::WaitForSingleObject(m_thread.get(), 0) == WAIT_TIMEOUT;
}

void OtherUsersCopyNotice::Show() {
    if (IsOpen()) {
        ForEachWindowOfThread(m_threadId, [](HWND window) { ::SetForegroundWindow(window); });
        return;
    }
    m_thread.reset(::CreateThread(nullptr, 0, ThreadProc, this, 0, &m_threadId));
}

void OtherUsersCopyNotice::Close() {
    // The box may not be made yet when its thread has just begun: asked again until the thread ends.
    while (IsOpen()) {
        ForEachWindowOfThread(m_threadId, [](HWND window) { ::PostMessageA(window, WM_CLOSE, 0, 0); });
        ::WaitForSingleObject(m_thread.get(), kCloseRetryMs);
    }
    // The thread has ended by now, so its handle can be released.
    m_thread.reset();
}

DWORD WINAPI OtherUsersCopyNotice::ThreadProc(LPVOID notice) {
    const auto* self = static_cast<const OtherUsersCopyNotice*>(notice);
    ::MessageBoxA(nullptr, self->m_text.c_str(), self->m_caption.c_str(),
                  MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return 0;
}
