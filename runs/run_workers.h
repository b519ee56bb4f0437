#pragma once
// The boost and restore runs on worker threads of their own, for the run coordinator. A worker
// touches no window: its log lines go to the sink it is given, and its end is posted to the window
// only once its thread has freed its slot (wParam: RunKind, lParam: RunEnd), so that a request
// that follows the end at once finds the slot free.
//
// Every boost and restore is part of the one boosted session (boost_session.h) the workers keep:
// a boost joins it (a game's, as its profile; the user's, as theirs), a restore undoes either the
// changes a game's leave returned or the whole session. The session is touched by one run at a
// time, and by the window's thread only while no run works.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "app/handles.h"
#include "engine/boost_run.h"
#include "engine/boost_session.h"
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
    ~RunWorkers() { StopRestoreCheck(); }
    RunWorkers(const RunWorkers&) = delete;
    RunWorkers& operator=(const RunWorkers&) = delete;

    // Before the first run: folder holds the lists and state files, settingsPath is Settings.ini
    // (the memory share), and window gets endedMessage at the end of each run.
    void Prepare(std::string folder, std::string settingsPath, HWND window, UINT endedMessage);
    // profile: the game's profile for a boost a game set off ("": the lists beside the program), and
    // game its process, which the boost raises.
    bool StartBoost(BoostCause cause, const std::string& profile = {}, DWORD game = 0);
    // only: the changes to undo (a game's leave); null: everything, which ends the session.
    bool StartRestore(const std::set<ChangeKey>* only = nullptr);
    // The session, for the window's thread while no run works.
    BoostSession& Session() { return m_session; }
    // A game of owner's profile leaves the session, its process game having ended (LeaveSession of
    // session_runs.h): on the window's thread while no run works. The changes to restore now.
    std::set<ChangeKey> LeaveSession(const RecordOwner& owner, DWORD game);
    const BoostSession& Session() const { return m_session; }
    // The summary of the boost that ended last; read on the window's thread once its end arrived.
    const BoostSummary& LastBoostSummary() const { return m_lastSummary; }
    // Checks, kRestoreCheckDelayMs after it is called, what the restore that ended last undid, and
    // logs what it finds. A boost started before then cancels the check: its changes are no
    // difference. Called on the window's thread when the restore's end arrives.
    void StartRestoreCheck();
    // A check still waiting for its moment gives up, and is waited for: what it logs to is going away.
    void StopRestoreCheck();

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
    std::string m_boostProfile;                  // the same
    DWORD m_boostGame = 0;                       // the same
    bool m_restoreChosen = false;                // set before the restore thread starts, read by it
    std::set<ChangeKey> m_restoreOnly;           // the same
    BoostSession m_session;
    BoostSummary m_lastSummary;           // written by the boost thread before it ends
    std::vector<UndoneChange> m_undone;   // written by the restore thread
    std::vector<UndoneChange> m_checked;  // the check's copy: written only while no check runs
    WorkerSlot m_checkSlot;
    unique_handle m_checkCancel;  // set by a boost: the check then gives up
};
