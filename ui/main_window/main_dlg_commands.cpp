// The main dialog's commands: boost, restore, hide, and dragging the window by its surface; and
// the run coordinator's host: the workers, the offers and the tray picture, the grace timer.
#include <windows.h>

#include "app/language_table.h"
#include "app/paths.h"
#include "app/settings.h"
#include "engine/boost_summary.h"
#include "engine/log_texts.h"
#include "runs/state_record_count.h"
#include "ui/main_window/main_dlg.h"
#include "ui/main_window/sound.h"

namespace {
constexpr const char* kItemChangedSound = "\\sounds\\itemchanged.wav";

void PlayItemChangedSound() {
    PlayProgramSound(kItemChangedSound, SND_ASYNC);
}
}  // namespace

// A command the coordinator turns away (a run works, or there is nothing to do) has no effect,
// not even a sound.
void CMainDlg::OnBoost(RunSource source) {
    if (m_runs.RequestBoost(source).started) PlayItemChangedSound();
}

void CMainDlg::OnRestore(RunSource source) {
    if (m_runs.RequestRestore(source).started) PlayItemChangedSound();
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

std::string CMainDlg::LookupText(const std::string& key) const {
    return g_languageTable.Lookup(key);
}

bool CMainDlg::StartBoostWorker(BoostCause cause) {
    return m_runWorkers.StartBoost(cause);
}

bool CMainDlg::StartRestoreWorker() {
    return m_runWorkers.StartRestore();
}

StateRecordCounts CMainDlg::CountStateRecords() {
    return ::CountStateRecords(GetModuleFolder());
}

// The end of a run arrives after all its lines, once its thread has freed its slot.
void CMainDlg::OnRunFinished(RunKind kind, RunEnd end) {
    FitLogColumn();
    m_runs.RunEnded(kind, end);
    if (!m_startupFinished) {
        OnStartupFinished();
    } else if (kind == RunKind::Boost) {
        ShowBoostSummaryBalloon();
    }
    if (kind == RunKind::Restore) m_runWorkers.StartRestoreCheck();
}

void CMainDlg::ShowRunView(const RunView& view) {
    m_runView = view;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BOOST), view.boostOffered);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESTORE), view.restoreOffered);
    m_trayIcon.ShowPicture(view.trayPicture);
}

void CMainDlg::StartGraceTimer(DWORD delayMs) {
    ::SetTimer(m_hWnd, TIMER_GAME_GRACE, delayMs, nullptr);
}

void CMainDlg::StopGraceTimer() {
    ::KillTimer(m_hWnd, TIMER_GAME_GRACE);
}

namespace {
// Settings.ini, section Settings: 0 turns the balloon after each boost off.
constexpr const char* kSummaryBalloonKey = "SummaryBalloon";
}  // namespace

// After the tray picture has changed (a change while a balloon shows takes it away on some shells):
// quiet, and only while Settings.ini does not turn it off.
void CMainDlg::ShowBoostSummaryBalloon() {
    if (ReadSettingInt(kSettingsSection, kSummaryBalloonKey, 1, g_settingsIniPath) == 0) return;
    m_trayIcon.ShowQuietBalloon(g_languageTable.Lookup(log_key::kSummaryTitle),
                                SummaryText(m_runWorkers.LastBoostSummary(), *this), kBalloonTimeoutMs);
}
