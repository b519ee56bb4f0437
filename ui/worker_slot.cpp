#include "ui/worker_slot.h"

BOOL CWorkerSlot::Start() {
    if (IsRunning() || !m_entry) return FALSE;
    // Suspended until the handle is stored: a short run could otherwise end, and try to free the
    // slot, before Start had filled it, leaving the slot busy for ever.
    DWORD threadId = 0;
    const HANDLE thread = ::CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &threadId);
    if (!thread) return FALSE;
    m_threadId = threadId;
    m_thread = thread;
    ::ResumeThread(thread);
    return TRUE;
}

DWORD WINAPI CWorkerSlot::ThreadProc(LPVOID parameter) {
    auto* slot = static_cast<CWorkerSlot*>(parameter);
    if (slot->m_entry) slot->m_entry(slot->m_argument);
    slot->m_threadId = 0;
    // The thread closes its own handle; the slot needs it only to read null again.
    ::CloseHandle(slot->m_thread.exchange(nullptr));
    return 0;
}
