#include "runs/worker_slot.h"

BOOL CWorkerSlot::Start(LPTHREAD_START_ROUTINE entry, void* argument) {
    if (IsRunning() || !entry) return FALSE;
    m_entry = entry;
    m_argument = argument;
    // Suspended until the handle is stored: a short run could otherwise end, and try to free the
    // slot, before Start had filled it, leaving the slot busy for ever.
    const HANDLE thread = ::CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!thread) return FALSE;
    m_thread = thread;
    ::ResumeThread(thread);
    return TRUE;
}

DWORD WINAPI CWorkerSlot::ThreadProc(LPVOID parameter) {
    auto* slot = static_cast<CWorkerSlot*>(parameter);
    const DWORD result = slot->m_entry(slot->m_argument);
    // The thread closes its own handle; the slot needs it only to read null again.
    ::CloseHandle(slot->m_thread.exchange(nullptr));
    if (slot->m_freedWindow) {
        ::PostMessageA(slot->m_freedWindow, slot->m_freedMessage, slot->m_freedWParam, static_cast<LPARAM>(result));
    }
    return 0;
}
