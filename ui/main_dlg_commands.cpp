// The main dialog's commands: boost, restore, hide, and dragging the window by its surface.
#include <windows.h>

#include "app/language_table.h"
#include "app/paths.h"
#include "app/settings.h"
#include "engine/boost_run.h"
#include "engine/restore_run.h"
#include "ui/main_dlg.h"
#include "ui/sound.h"

namespace {
constexpr const char* kItemChangedSound = "\\sounds\\itemchanged.wav";

void PlayItemChangedSound() {
    PlayProgramSound(kItemChangedSound, SND_ASYNC);
}

}  // namespace

DWORD WINAPI BoostThreadProc(LPVOID dialog) {
    static_cast<CMainDlg*>(dialog)->RunBoost();
    return 0;
}

DWORD WINAPI RestoreThreadProc(LPVOID dialog) {
    static_cast<CMainDlg*>(dialog)->RestoreWorker();
    return 0;
}

DWORD WINAPI StartupRestoreThreadProc(LPVOID dialog) {
    static_cast<CMainDlg*>(dialog)->StartupRestoreWorker();
    return 0;
}

// Boost and restore both work on the state files: while either runs (the start-up restore
// included), a command for either is refused, without even a sound. False when refused or when no
// thread could be made.
bool CMainDlg::StartRun(CWorkerSlot& slot, LPTHREAD_START_ROUTINE entry, bool withSound) {
    if (m_boostSlot.IsRunning() || m_restoreSlot.IsRunning()) return false;
    if (withSound) PlayItemChangedSound();
    return slot.Start(entry, this) != FALSE;
}

void CMainDlg::OnBoost() {
    if (StartBoost(BoostCause::User, true)) m_autoBoost.OnRunStarted(RunKind::Boost, false);
}

void CMainDlg::OnRestore() {
    if (StartRestore(true)) m_autoBoost.OnRunStarted(RunKind::Restore, false);
}

bool CMainDlg::StartBoost(BoostCause cause, bool withSound) {
    if (m_boostSlot.IsRunning()) return false;  // that boost still reads the cause
    m_boostCause = cause;
    return StartRun(m_boostSlot, BoostThreadProc, withSound);
}

bool CMainDlg::StartRestore(bool withSound) {
    return StartRun(m_restoreSlot, RestoreThreadProc, withSound);
}

// The state files of a boost never restored are worked through before anything else. It runs on
// the restore worker, so that the window answers while the restore waits for services still
// stopping. Boost and Restore, disabled before the tray icon appears, stay so until it ends.
void CMainDlg::StartStartupRestore() {
    if (!m_restoreSlot.Start(StartupRestoreThreadProc, this)) StartupRestoreWorker();  // here, rather than never
}

void CMainDlg::StartupRestoreWorker() {
    RestoreWorker();
    ::SendMessageA(m_hWnd, WM_STARTUPRESTOREDONE, 0, 0);
}

void CMainDlg::OnHide() {
    PlayItemChangedSound();
    ::ShowWindow(m_hWnd, SW_HIDE);
}

// A press on the window's free surface starts dragging it, as a press on a caption would.
void CMainDlg::OnLButtonDown(LPARAM lParam) {
    // WM_NCLBUTTONDOWN carries screen coordinates.
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ClientToScreen(m_hWnd, &point);
    ::PostMessageA(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

// EnableWindow from a worker is carried out by the system for the window's own thread.
void CMainDlg::SetCommandButtons(bool boostEnabled, bool restoreEnabled) {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BOOST), boostEnabled);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESTORE), restoreEnabled);
}

// On the boost thread. Both buttons stay disabled while it runs, so no restore can overlap it;
// afterwards only the restore is offered.
void CMainDlg::RunBoost() {
    SetCommandButtons(false, false);
    RunBoostPhases(m_system, *this, m_boostLists, GetModuleFolder(), g_settingsIniPath, m_boostCause);
    SetCommandButtons(false, true);
    SetTrayPicture(TrayPicture::Boosted);
    FitLogColumn();
}

std::string CMainDlg::LookupText(const std::string& key) const {
    return g_languageTable.Lookup(key);
}

bool CMainDlg::RunRestore() {
    return RunRestorePhases(m_system, *this, GetModuleFolder()) == RestoreOutcome::Done;
}

// On the restore thread, also at start-up; afterwards the boost is offered, and the restore too
// while programs wait for the desktop's shell.
void CMainDlg::RestoreWorker() {
    SetCommandButtons(false, false);
    const bool done = RunRestore();
    m_lastRestoreDone = done;
    SetCommandButtons(true, !done);
    SetTrayPicture(TrayPicture::Normal);
    FitLogColumn();
}
