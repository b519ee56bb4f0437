#pragma once
// Where the runs live beside the window: the run coordinator, the boost and restore workers, the
// automatic boost's switch and its grace timer, the preview's worker and tarvelo-cli's requests.
// Everything works on the one system control it is given, and shows through one IRunWindow.
//
// The host has a message-only window of its own on the window's thread: workers, the game watch
// and the pipe's clients post to it, so what they report is handled on that thread without the
// program's window knowing those messages.
//
// To add a kind of work: a worker slot and its entry here, a request method for the window, and a
// decision in the coordinator if it competes with the runs.
#include <windows.h>

#include <memory>
#include <string>

#include "app/handles.h"
#include "engine/system_control.h"
#include "runs/auto_boost_switch.h"
#include "runs/command_line_requests.h"
#include "runs/run_coordinator.h"
#include "runs/run_window.h"
#include "runs/run_workers.h"
#include "runs/worker_slot.h"

// What is posted to the host's message window; none is let in from other processes.
inline constexpr UINT WM_GAMEPROCESSENDED = WM_APP + 3;     // wParam: the ended game's process id
inline constexpr UINT WM_RUNFINISHED = WM_APP + 4;          // wParam: RunKind, lParam: RunEnd
inline constexpr UINT WM_COMMANDLINEREQUEST = WM_APP + 20;  // a client's request waits to be taken

class RunHost final : private IRunHost {
public:
    // On the window's thread, which every call below uses too.
    RunHost(ISystemControl& system, IRunWindow& window);
    ~RunHost();
    RunHost(const RunHost&) = delete;
    RunHost& operator=(const RunHost&) = delete;

    // folder holds the lists and state files, settingsPath is Settings.ini, tmpIniPath Tmp.ini.
    // Starts serving tarvelo-cli and the start-up restore; the window hears OnStartupFinished
    // once it has ended.
    void Start(const std::string& folder, const std::string& settingsPath, const std::string& tmpIniPath);
    // At exit: no game is watched and no client served any more.
    void Stop();

    // A click, from the window or the tray menu.
    // profile: the profile whose lists a boost works from ("": the lists beside the program).
    RunDecision RequestBoost(RunSource source, const std::string& profile = {}) {
        return m_runs.RequestBoost(source, profile);
    }
    RunDecision RequestRestore(RunSource source) { return m_runs.RequestRestore(source); }
    RunView View() const { return m_runs.View(); }
    // The automatic boost's switch; false when it could not be switched on.
    bool SwitchAutoBoost(bool on) { return m_autoBoost.Set(on); }
    bool AutoBoost() const { return m_autoBoost.IsOn(); }
    // The plan of a boost into the window's log, worked out on a worker; a preview already under
    // way answers this request too.
    // profile: the profile to preview ("": the lists beside the program).
    void StartPreview(const std::string& profile = {});
    // The window has shown a line of the log: whoever follows the runs hears it.
    void LineShown(const std::string& line) { m_runs.RunLogLine(line); }

private:
    // IRunHost, for the coordinator.
    bool StartBoostWorker(BoostCause cause, const std::string& profile, DWORD game) override {
        return m_workers.StartBoost(cause, profile, game);
    }
    bool StartRestoreWorker(const std::set<ChangeKey>* only) override { return m_workers.StartRestore(only); }
    bool SessionHeld() override { return m_workers.Session().Held(); }
    std::vector<RecordOwner> SessionMembers() override { return m_workers.Session().Members(); }
    std::set<ChangeKey> LeaveSession(const RecordOwner& owner, DWORD game) override {
        return m_workers.LeaveSession(owner, game);
    }
    StateRecordCounts CountStateRecords() override;
    void ShowRunView(const RunView& view) override { m_window.ShowRunView(view); }
    void StartGraceTimer(DWORD delayMs) override;
    void StopGraceTimer() override;
    // The clock of the window's timer, whatever system the runs act on.
    std::uint64_t TickCount() override { return ::GetTickCount64(); }
    void AddLogLine(const std::string& text, bool stamped) override { m_window.AddLogLine(text, stamped); }
    std::string LookupText(const std::string& key) const override { return m_window.LookupText(key); }

    static LRESULT CALLBACK MessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnRunFinished(RunKind kind, RunEnd end);
    void OnStartupFinished();
    static DWORD WINAPI PreviewThreadProc(LPVOID host);

    ISystemControl& m_system;
    IRunWindow& m_window;
    std::string m_folder;
    unique_hwnd m_messages;  // goes last: the workers below are joined before it
    RunCoordinator m_runs;
    bool m_startupFinished = false;
    AutoBoostSwitch m_autoBoost;
    std::unique_ptr<CommandLineRequests> m_commandLine;  // from Start on
    RunWorkers m_workers;
    WorkerSlot m_previewSlot;
    std::string m_previewProfile;  // set before the preview's thread starts, read by it
};
