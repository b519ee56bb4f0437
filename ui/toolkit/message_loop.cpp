#include "ui/toolkit/message_loop.h"

#include <algorithm>

namespace {
constexpr UINT kSystemTimerMessage = 0x0118;  // caret blink; it says nothing about the program

template <typename T>
void RemoveFrom(std::vector<T*>& items, T* item) {
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

// Messages after which the idle handlers get another turn: anything but painting, the caret
// timer and mouse moves, which arrive in floods and change no state an idle handler shows.
bool StartsIdlePhase(const MSG& message) {
    switch (message.message) {
    case WM_PAINT:
    case kSystemTimerMessage:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: return false;
    default: return true;
    }
}
}  // namespace

void CMessageLoop::AddMessageFilter(CMessageFilter* filter) {
    m_filters.push_back(filter);
}
void CMessageLoop::RemoveMessageFilter(CMessageFilter* filter) {
    RemoveFrom(m_filters, filter);
}
void CMessageLoop::AddIdleHandler(CIdleHandler* handler) {
    m_idleHandlers.push_back(handler);
}
void CMessageLoop::RemoveIdleHandler(CIdleHandler* handler) {
    RemoveFrom(m_idleHandlers, handler);
}

// Newest filter first; indexes stay valid when a filter removes itself while it runs.
BOOL CMessageLoop::PreTranslate(MSG* message) {
    for (std::size_t i = m_filters.size(); i-- > 0;) {
        if (i < m_filters.size() && m_filters[i]->PreTranslateMessage(message)) return TRUE;
    }
    return FALSE;
}

BOOL CMessageLoop::RunIdleHandlers() {
    BOOL again = FALSE;
    for (std::size_t i = 0; i < m_idleHandlers.size(); ++i) {
        if (m_idleHandlers[i]->OnIdle()) again = TRUE;
    }
    return again;
}

int CMessageLoop::Run() {
    MSG message = {};
    bool idle = true;
    for (;;) {
        while (idle && !::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!RunIdleHandlers()) idle = false;
        }
        const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) continue;  // an invalid filter window; there is nothing to dispatch
        if (got == 0) break;      // WM_QUIT
        if (!PreTranslate(&message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        if (StartsIdlePhase(message)) idle = true;
    }
    return static_cast<int>(message.wParam);
}
