// The main dialog's commands: boost, restore, hide, and dragging the window by its surface; and
// what the run host shows: the offers and the tray picture.
#include <windows.h>

#include "app/language_table.h"
#include "app/paths.h"
#include "app/settings.h"
#include "ui/main_window/main_dialog.h"
#include "ui/main_window/sound.h"

namespace {
constexpr const char* kItemChangedSound = "\\sounds\\itemchanged.wav";
// Settings.ini, section Settings: 0 turns the balloon after each boost off.
constexpr const char* kSummaryBalloonKey = "SummaryBalloon";

void PlayItemChangedSound() {
    PlayProgramSound(kItemChangedSound, SND_ASYNC);
}
}  // namespace

// A command the coordinator turns away (a run works, or there is nothing to do) has no effect,
// not even a sound.
void MainDialog::OnBoost(RunSource source, const std::string& profile) {
    if (m_runHost.RequestBoost(source, profile).started) PlayItemChangedSound();
}

void MainDialog::OnRestore(RunSource source) {
    if (m_runHost.RequestRestore(source).started) PlayItemChangedSound();
}

void MainDialog::OnHide() {
    PlayItemChangedSound();
    ::ShowWindow(m_hWnd, SW_HIDE);
}

// A press on the window's free surface starts dragging it, as a press on a caption would.
void MainDialog::OnLButtonDown(LPARAM lParam) {
    // WM_NCLBUTTONDOWN carries screen coordinates.
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ClientToScreen(m_hWnd, &point);
    ::PostMessageA(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

std::string MainDialog::LookupText(const std::string& key) const {
    return g_languageTable.Lookup(key);
}

// Also as a run ends: its rows may have brought the list's scroll bar.
void MainDialog::ShowRunView(const RunView& view) {
    m_log.FitColumn();
    m_runView = view;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BOOST), view.boostOffered);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESTORE), view.restoreOffered);
    m_trayIcon.ShowPicture(view.trayPicture);
}

// Quiet (no sound, and held back in the user's quiet hours or while a full-screen game runs), and
// only while Settings.ini does not turn it off; it never shows the window or takes the focus.
void MainDialog::ShowBoostSummary(const std::string& title, const std::string& text) {
    if (ReadSettingInt(kSettingsSection, kSummaryBalloonKey, 1, g_settingsIniPath) == 0) return;
    m_trayIcon.ShowQuietBalloon(title, text, kBalloonTimeoutMs);
}
