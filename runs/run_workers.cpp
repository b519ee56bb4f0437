#include "runs/run_workers.h"

#include <optional>
#include <utility>

#include "engine/log_texts.h"
#include "engine/restore_run.h"
#include "engine/session_runs.h"
#include "lists/profiles.h"

RunWorkers::RunWorkers(ISystemControl& system, ILogSink& log)
    : m_system(system), m_log(log), m_checkCancel(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

void RunWorkers::Prepare(std::string folder, std::string settingsPath, HWND window, UINT endedMessage) {
    m_folder = std::move(folder);
    m_settingsPath = std::move(settingsPath);
    m_boostSlot.NotifyWhenFree(window, endedMessage, static_cast<WPARAM>(RunKind::Boost));
    m_restoreSlot.NotifyWhenFree(window, endedMessage, static_cast<WPARAM>(RunKind::Restore));
}

// The coordinator never starts a run while another works; the slots refuse one all the same.
bool RunWorkers::StartBoost(BoostCause cause, const std::string& profile, DWORD game) {
    if (m_boostSlot.IsRunning() || m_restoreSlot.IsRunning()) return false;
    m_boostCause = cause;
    m_boostProfile = profile;
    m_boostGame = game;
    if (m_checkCancel) ::SetEvent(m_checkCancel.get());
    return m_boostSlot.Start(BoostThreadProc, this) != FALSE;
}

bool RunWorkers::StartRestore(const std::set<ChangeKey>* only) {
    if (m_boostSlot.IsRunning() || m_restoreSlot.IsRunning()) return false;
    m_restoreChosen = only != nullptr;
    m_restoreOnly = only ? *only : std::set<ChangeKey>{};
    return m_restoreSlot.Start(RestoreThreadProc, this) != FALSE;
}

std::set<ChangeKey> RunWorkers::LeaveSession(const RecordOwner& owner, DWORD game) {
    return ::LeaveSession(m_session, m_folder, owner, game);
}

// A check still waiting for an earlier restore goes on with this one's changes only after it ends:
// the slot runs one at a time, and a second restore is rare enough to skip its check then.
void RunWorkers::StartRestoreCheck() {
    if (m_undone.empty() || !m_checkCancel || m_checkSlot.IsRunning()) return;
    m_checked = m_undone;
    ::ResetEvent(m_checkCancel.get());
    m_checkSlot.Start(CheckThreadProc, this);
}

void RunWorkers::StopRestoreCheck() {
    if (m_checkCancel) ::SetEvent(m_checkCancel.get());
    m_checkSlot.Join();
}

DWORD WINAPI RunWorkers::BoostThreadProc(LPVOID parameter) {
    auto* workers = static_cast<RunWorkers*>(parameter);
    // The user's records are theirs whatever the lists; a game's are its profile's.
    const RecordOwner owner = workers->m_boostCause == BoostCause::User
                                  ? RecordOwner{OwnerKind::Manual}
                                  : RecordOwner{OwnerKind::Profile, workers->m_boostProfile};
    // A profile gone since the game started boosts with the lists beside the program, still as its own.
    const std::optional<Profile> profile =
        workers->m_boostProfile.empty() ? std::nullopt : FindProfile(workers->m_folder, workers->m_boostProfile);
    workers->m_lastSummary = RunSessionBoost(
        workers->m_system, workers->m_log, workers->m_session, workers->m_boostLists, workers->m_folder,
        workers->m_settingsPath, workers->m_boostCause, owner, profile ? &*profile : nullptr, workers->m_boostGame);
    return static_cast<DWORD>(RunEnd::Done);
}

DWORD WINAPI RunWorkers::RestoreThreadProc(LPVOID parameter) {
    auto* workers = static_cast<RunWorkers*>(parameter);
    workers->m_undone.clear();
    const RestoreOutcome outcome =
        RunSessionRestore(workers->m_system, workers->m_log, workers->m_session, workers->m_folder,
                          workers->m_restoreChosen ? &workers->m_restoreOnly : nullptr, &workers->m_undone);
    return static_cast<DWORD>(outcome == RestoreOutcome::Done ? RunEnd::Done : RunEnd::RecordsKept);
}

DWORD WINAPI RunWorkers::CheckThreadProc(LPVOID parameter) {
    auto* workers = static_cast<RunWorkers*>(parameter);
    if (::WaitForSingleObject(workers->m_checkCancel.get(), kRestoreCheckDelayMs) != WAIT_TIMEOUT) return 0;
    const std::vector<CheckFinding> findings = CheckUndoneChanges(workers->m_system, workers->m_checked);
    LogGap(workers->m_log);
    LogRestoreCheck(workers->m_log, workers->m_checked, findings);
    return 0;
}
