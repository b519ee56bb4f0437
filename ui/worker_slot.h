#pragma once
// One kind of background work (boost, restore, silent or interactive update check): starts a
// thread only while none of its kind runs. Started from the main thread only; the thread frees the
// slot as its last act, so the next command after a run has ended starts a new one.
#include <windows.h>

#include <atomic>

class CWorkerSlot {
public:
    CWorkerSlot() = default;
    CWorkerSlot(const CWorkerSlot&) = delete;
    CWorkerSlot& operator=(const CWorkerSlot&) = delete;

    // FALSE when a thread of this slot still runs, no entry is set, or no thread could be made.
    BOOL Start();
    bool IsRunning() const { return m_thread.load() != nullptr; }

    LPTHREAD_START_ROUTINE m_entry = nullptr;  // what the thread runs
    void* m_argument = nullptr;                // handed to the entry

private:
    static DWORD WINAPI ThreadProc(LPVOID slot);

    std::atomic<DWORD> m_threadId{0};
    // Non-null exactly while a thread of this slot exists; the worker reads and writes it while the
    // main thread tests it, so it is atomic (there is still no lock).
    std::atomic<HANDLE> m_thread{nullptr};
};
