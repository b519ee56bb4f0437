// The automatic boost: the switch in the tray menu, remembered in Tmp.ini; the game watch's
// reports; and the boost or restore the policy asks for, each announced by a log line that names
// the game.
#include <windows.h>

#include "app/paths.h"
#include "app/settings.h"
#include "engine/log_texts.h"
#include "ui/main_dlg.h"

namespace {
constexpr const char* kAutoBoostKey = "AutoBoost";
constexpr const char* kGameStartedLine = "LNG51";  // the game's file name
constexpr const char* kGameEndedLine = "LNG52";    // the game's file name
}  // namespace

// Before the start-up restore: from then on the policy hears of the end of every boost and
// restore, the start-up restore's included (the slots' threads read these settings).
void CMainDlg::HearOfRunEnds() {
    m_boostSlot.NotifyWhenFree(m_hWnd, WM_RUNFINISHED, static_cast<WPARAM>(RunKind::Boost));
    m_restoreSlot.NotifyWhenFree(m_hWnd, WM_RUNFINISHED, static_cast<WPARAM>(RunKind::Restore));
}

// Once the start-up restore has ended: the switch is as the user left it.
void CMainDlg::BeginAutoBoost() {
    m_autoBoost.OnStartupRestoreFinished();
    if (ReadSettingInt(kSettingsSection, kAutoBoostKey, 0, g_tmpIniPath) != 0) SwitchAutoBoost(true);
}

void CMainDlg::SwitchAutoBoost(bool on) {
    WriteSettingInt(kSettingsSection, kAutoBoostKey, on ? 1 : 0, g_tmpIniPath);
    m_gameWatch.Stop();
    m_autoBoost.SetEnabled(on);
    // Games already running are reported while the watch starts, and may boost at once.
    if (on && !m_gameWatch.Start(GetModuleFolder(), m_hWnd, WM_GAMEPROCESSENDED)) m_autoBoost.SetEnabled(false);
}

void CMainDlg::OnGameStarted(const std::string& fileName) {
    m_autoBoost.OnGameStarted(fileName);
    ActOnAutoBoost();
}

void CMainDlg::OnLastGameEnded(const std::string& fileName) {
    m_autoBoost.OnLastGameEnded(fileName);
    ActOnAutoBoost();
}

void CMainDlg::OnRunFinished(RunKind kind) {
    FinishCommandLineRuns(kind);
    m_autoBoost.OnRunFinished(kind);
    ActOnAutoBoost();
}

// The log line comes first: the run's own lines are inserted on this thread, after it returns.
// While a run's thread has not yet freed its slot (the start-up restore's, say, still ending),
// nothing starts and nothing is logged: the end of that thread asks again.
void CMainDlg::ActOnAutoBoost() {
    if (m_boostSlot.IsRunning() || m_restoreSlot.IsRunning()) return;
    switch (m_autoBoost.NextAction()) {
    case AutoAction::Boost:
        LogText(*this, kGameStartedLine, {m_autoBoost.StartedGame()});
        if (StartBoost(BoostCause::GameStarted, false)) m_autoBoost.OnRunStarted(RunKind::Boost, true);
        break;
    case AutoAction::Restore:
        LogText(*this, kGameEndedLine, {m_autoBoost.EndedGame()});
        if (StartRestore(false)) m_autoBoost.OnRunStarted(RunKind::Restore, true);
        break;
    case AutoAction::None: break;
    }
}
