#pragma once
// Runs one kind of background work (boost, restore, silent or interactive update check) on a thread
// of its own, never two of a kind at once. Only the main thread starts a slot; the worker marks the
// slot free again just before its thread ends, so a command given after a run has finished starts a
// fresh one.
#include <windows.h>

#include <atomic>

class CWorkerSlot {
public:
    CWorkerSlot() = default;
    CWorkerSlot(const CWorkerSlot&) = delete;
    CWorkerSlot& operator=(const CWorkerSlot&) = delete;

    // Runs entry(argument) on a new thread. FALSE when a thread of this slot still runs, entry is
    // null, or no thread could be made; the slot is then unchanged.
    BOOL Start(LPTHREAD_START_ROUTINE entry, void* argument);
    bool IsRunning() const { return m_thread.load() != nullptr; }

    // Posts message with wParam, and the entry's result as lParam, to window each time a thread of
    // this slot has ended and freed the slot, so that its owner learns how the run went and can
    // start the next one from there. Set before the first Start.
    void NotifyWhenFree(HWND window, UINT message, WPARAM wParam) {
        m_freedWindow = window;
        m_freedMessage = message;
        m_freedWParam = wParam;
    }

private:
    static DWORD WINAPI ThreadProc(LPVOID slot);

    // Written by Start only while no thread runs, read by that thread afterwards.
    LPTHREAD_START_ROUTINE m_entry = nullptr;
    void* m_argument = nullptr;
    HWND m_freedWindow = nullptr;
    UINT m_freedMessage = 0;
    WPARAM m_freedWParam = 0;
    // The running thread's handle, null while the slot is free. The worker clears it while the main
    // thread tests it, hence atomic (there is still no lock).
    std::atomic<HANDLE> m_thread{nullptr};
};
