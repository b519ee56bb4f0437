#pragma once
// The boost and restore runs on worker threads of their own, for the run coordinator. A worker
// touches no window: its log lines go to the sink it is given, and its end is posted to the window
// only once its thread has freed its slot (wParam: RunKind, lParam: RunEnd), so that a request
// that follows the end at once finds the slot free.
#include <windows.h>

#include <string>
#include <vector>

#include "app/handles.h"
#include "engine/boost_run.h"
#include "engine/run_types.h"
#include "engine/log_sink.h"
#include "engine/restore_check.h"
#include "engine/system_control.h"
#include "lists/list_files.h"
#include "runs/run_coordinator.h"
#include "runs/worker_slot.h"

// Services and programs started again take a moment to settle (a service that fails at start
// stops within a few seconds; a program that quits at once is gone by then).
inline constexpr DWORD kRestoreCheckDelayMs = 5000;

class RunWorkers {
public:
    // system: what the runs act through; log: where their lines go, from the worker threads.
    RunWorkers(ISystemControl& system, ILogSink& log);
    RunWorkers(const RunWorkers&) = delete;
    RunWorkers& operator=(const RunWorkers&) = delete;

    // Before the first run: folder holds the lists and state files, settingsPath is Settings.ini
    // (the memory share), and window gets endedMessage at the end of each run.
    void Prepare(std::string folder, std::string settingsPath, HWND window, UINT endedMessage);
    bool StartBoost(BoostCause cause);
    bool StartRestore();
    // The summary of the boost that ended last; read on the window's thread once its end arrived.
    const BoostSummary& LastBoostSummary() const { return m_lastSummary; }
    // Checks, kRestoreCheckDelayMs after it is called, what the restore that ended last undid, and
    // logs what it finds. A boost started before then cancels the check: its changes are no
    // difference. Called on the window's thread when the restore's end arrives.
    void StartRestoreCheck();

private:
    static DWORD WINAPI BoostThreadProc(LPVOID workers);
    static DWORD WINAPI RestoreThreadProc(LPVOID workers);
    static DWORD WINAPI CheckThreadProc(LPVOID workers);

    ISystemControl& m_system;
    ILogSink& m_log;
    std::string m_folder;
    std::string m_settingsPath;
    WorkerSlot m_boostSlot;
    WorkerSlot m_restoreSlot;
    BoostLists m_boostLists;                     // filled and read by the boost run only
    BoostCause m_boostCause = BoostCause::User;  // set before the boost thread starts, read by it
    BoostSummary m_lastSummary;                  // written by the boost thread before it ends
    std::vector<UndoneChange> m_undone;          // written by the restore thread
    std::vector<UndoneChange> m_checked;         // the check's copy: written only while no check runs
    WorkerSlot m_checkSlot;
    unique_handle m_checkCancel;  // set by a boost: the check then gives up
};
