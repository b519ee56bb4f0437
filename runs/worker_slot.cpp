#include "runs/worker_slot.h"

BOOL WorkerSlot::Start(LPTHREAD_START_ROUTINE entry, void* argument) {
    if (IsRunning() || !entry) return FALSE;
    // The previous thread has let go of the slot and is on its way out: a short wait at most.
    Join();
    m_entry = entry;
    m_argument = argument;
    m_running = true;
    m_thread.reset(::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr));
    if (m_thread) return TRUE;
    m_running = false;
    return FALSE;
}

void WorkerSlot::Join() {
    if (!m_thread) return;
    ::WaitForSingleObject(m_thread.get(), INFINITE);
    m_thread.reset();
}

DWORD WINAPI WorkerSlot::ThreadProc(LPVOID parameter) {
    auto* slot = static_cast<WorkerSlot*>(parameter);
    const DWORD result = slot->m_entry(slot->m_argument);
    // Read before the slot is freed: a new Start may change them from then on.
    const HWND window = slot->m_freedWindow;
    const UINT message = slot->m_freedMessage;
    const WPARAM wParam = slot->m_freedWParam;
    slot->m_running = false;
    if (window) ::PostMessageA(window, message, wParam, static_cast<LPARAM>(result));
    return 0;
}
