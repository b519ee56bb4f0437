#include "runs/run_workers.h"

#include <utility>

#include "engine/boost_run.h"
#include "engine/restore_run.h"

RunWorkers::RunWorkers(ISystemControl& system, ILogSink& log) : m_system(system), m_log(log) {}

void RunWorkers::Prepare(std::string folder, std::string settingsPath, HWND window, UINT endedMessage) {
    m_folder = std::move(folder);
    m_settingsPath = std::move(settingsPath);
    m_boostSlot.NotifyWhenFree(window, endedMessage, static_cast<WPARAM>(RunKind::Boost));
    m_restoreSlot.NotifyWhenFree(window, endedMessage, static_cast<WPARAM>(RunKind::Restore));
}

// The coordinator never starts a run while another works; the slots refuse one all the same.
bool RunWorkers::StartBoost(BoostCause cause) {
    if (m_boostSlot.IsRunning() || m_restoreSlot.IsRunning()) return false;
    m_boostCause = cause;
    return m_boostSlot.Start(BoostThreadProc, this) != FALSE;
}

bool RunWorkers::StartRestore() {
    if (m_boostSlot.IsRunning() || m_restoreSlot.IsRunning()) return false;
    return m_restoreSlot.Start(RestoreThreadProc, this) != FALSE;
}

DWORD WINAPI RunWorkers::BoostThreadProc(LPVOID parameter) {
    auto* workers = static_cast<RunWorkers*>(parameter);
    RunBoostPhases(workers->m_system, workers->m_log, workers->m_boostLists, workers->m_folder, workers->m_settingsPath,
                   workers->m_boostCause);
    return static_cast<DWORD>(RunEnd::Done);
}

DWORD WINAPI RunWorkers::RestoreThreadProc(LPVOID parameter) {
    auto* workers = static_cast<RunWorkers*>(parameter);
    const RestoreOutcome outcome = RunRestorePhases(workers->m_system, workers->m_log, workers->m_folder);
    return static_cast<DWORD>(outcome == RestoreOutcome::Done ? RunEnd::Done : RunEnd::RecordsKept);
}
