// The automatic boost: the switch in the tray menu, remembered in Tmp.ini, and the game watch that
// it switches. What follows from a game's start or end is the run coordinator's to decide.
#include <windows.h>

#include "app/paths.h"
#include "app/settings.h"
#include "ui/main_window/main_dlg.h"

namespace {
constexpr const char* kAutoBoostKey = "AutoBoost";
}  // namespace

// Once the start-up restore has ended: the switch is as the user left it. A watch that cannot
// start leaves the remembered switch alone for the next start.
void CMainDlg::BeginAutoBoost() {
    if (ReadSettingInt(kSettingsSection, kAutoBoostKey, 0, g_tmpIniPath) != 0) StartGameWatch();
}

// On is remembered only once the watch runs: Tmp.ini never says on while no game is watched.
void CMainDlg::SwitchAutoBoost(bool on) {
    m_gameWatch.Stop();
    m_runs.SetAutoBoost(false);
    if (on && !StartGameWatch()) return;
    WriteSettingInt(kSettingsSection, kAutoBoostKey, on ? 1 : 0, g_tmpIniPath);
}

// Games already running are reported while the watch starts, and may boost at once.
bool CMainDlg::StartGameWatch() {
    m_runs.SetAutoBoost(true);
    if (m_gameWatch.Start(GetModuleFolder(), m_hWnd, WM_GAMEPROCESSENDED)) return true;
    m_runs.SetAutoBoost(false);
    return false;
}

void CMainDlg::OnGameStarted(const std::string& fileName) {
    m_runs.GameStarted(fileName);
}

void CMainDlg::OnLastGameEnded(const std::string& fileName) {
    m_runs.LastGameEnded(fileName);
}
