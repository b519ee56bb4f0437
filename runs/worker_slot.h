#pragma once
// Runs one kind of background work (boost, restore, preview, silent or interactive update check) on
// a thread of its own, never two of a kind at once. Only the owner's thread starts a slot; the
// worker marks the slot free again just before its thread ends, so a command given after a run has
// finished starts a fresh one. The slot keeps the thread's handle and joins the thread when it goes.
#include <windows.h>

#include <atomic>

#include "app/handles.h"

class WorkerSlot {
public:
    WorkerSlot() = default;
    ~WorkerSlot() { Join(); }
    WorkerSlot(const WorkerSlot&) = delete;
    WorkerSlot& operator=(const WorkerSlot&) = delete;

    // Runs entry(argument) on a new thread. FALSE when a thread of this slot still runs, entry is
    // null, or no thread could be made; the slot is then unchanged.
    BOOL Start(LPTHREAD_START_ROUTINE entry, void* argument);
    bool IsRunning() const { return m_running.load(); }
    // Waits until the last thread started has ended.
    void Join();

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
    unique_handle m_thread;  // the last thread started; only the owner's thread touches it
    // Cleared by the worker as its last act on the slot while the owner's thread tests it.
    std::atomic<bool> m_running{false};
};
