// The tray icon: adding it (again), its picture, its callback and its menu.
#include <windows.h>

#include "app/desktop_shell.h"
#include "app/format_text.h"
#include "app/handles.h"
#include "app/language_table.h"
#include "app/paths.h"
#include "app/program_accounts.h"
#include "app/version_info.h"
#include "lists/profiles.h"
#include "start_with_windows/logon_task.h"
#include "start_with_windows/protected_location.h"
#include "start_with_windows/switch_decision.h"
#include "online/site.h"
#include "online/update_check.h"
#include "ui/main_window/main_dialog.h"
#include "ui/main_window/sound.h"
#include "ui/tray/tray_menu_items.h"
#include "ui/tray/tray_notify.h"
#include "ui/main_window/window_placement.h"

namespace {
constexpr const char* kButtonClickedSound = "\\sounds\\buttonclicked.wav";
constexpr const char* kCheckRunningKey = "LNG31";
constexpr int kExitCode = 2;  // the only way the program ends
}  // namespace

void MainDialog::AddTrayIconOrRetry() {
    if (!m_trayIcon.Add()) ::SetTimer(m_hWnd, TIMER_TRAY_RETRY, kTrayRetryPeriodMs, nullptr);
}

// A new taskbar has no icons: add ours again with its current picture and tip, or keep retrying
// until the shell takes it.
void MainDialog::OnTaskbarCreated() {
    if (!m_trayIcon.OnTaskbarCreated()) ::SetTimer(m_hWnd, TIMER_TRAY_RETRY, kTrayRetryPeriodMs, nullptr);
}

void MainDialog::OnTrayNotify(WPARAM wParam, LPARAM lParam) {
    const TrayNotification notification = ReadTrayNotification(wParam, lParam, m_trayIcon.IsVersion4());
    switch (notification.request) {
    case TrayRequest::ToggleWindow:
    case TrayRequest::ShowWindow:
        if (notification.request == TrayRequest::ToggleWindow && ::IsWindowVisible(m_hWnd)) {
            ::SetForegroundWindow(m_hWnd);
            ::ShowWindow(m_hWnd, SW_HIDE);
        } else {
            ShowDocked();
        }
        break;
    case TrayRequest::OpenMenu: {
        POINT at = notification.anchor;
        if (!notification.hasAnchor) ::GetCursorPos(&at);
        ShowTrayMenu(at);
        break;
    }
    case TrayRequest::None: break;
    }
}

void MainDialog::ShowDocked() {
    ::SetForegroundWindow(m_hWnd);
    if (::IsWindowVisible(m_hWnd)) return;
    DockToWorkArea();  // a window dragged elsewhere goes back into the corner
    ::ShowWindow(m_hWnd, SW_SHOW);
}

void MainDialog::ShowTrayMenu(POINT at) {
    unique_hmenu menu(::CreatePopupMenu());
    if (!menu) return;
    TrayMenuState state;
    state.boostEnabled = m_runView.boostOffered;
    state.restoreEnabled = m_runView.restoreOffered;
    state.autoBoost = m_runView.autoBoostChecked;
    state.logonTask = IsLogonTaskRegistered();
    m_menuProfiles = ProfileNames(GetModuleFolder());
    if (m_menuProfiles.size() > kMostMenuProfiles) m_menuProfiles.resize(kMostMenuProfiles);
    state.profiles = m_menuProfiles.size();
    for (const TrayMenuItem& item : TrayMenuItems(state)) {
        const std::string text = item.languageKey ? g_languageTable.Lookup(item.languageKey) : std::string();
        if (!item.languageKey) {
            ::AppendMenuA(menu.get(), item.flags, 0, nullptr);
        } else if (item.flags & MF_POPUP) {
            unique_hmenu profiles(::CreatePopupMenu());
            if (!profiles) continue;
            for (std::size_t index = 0; index < m_menuProfiles.size(); ++index) {
                ::AppendMenuA(profiles.get(), MF_STRING, item.commandId + index, m_menuProfiles[index].c_str());
            }
            // The menu owns its submenu from here: destroying the menu destroys both.
            if (::AppendMenuA(menu.get(), item.flags, reinterpret_cast<UINT_PTR>(profiles.get()), text.c_str())) {
                profiles.release();
            }
        } else {
            ::AppendMenuA(menu.get(), item.flags, item.commandId, text.c_str());
        }
    }

    ::SetForegroundWindow(m_hWnd);  // so that the menu closes when the user clicks elsewhere
    const auto command = static_cast<UINT>(::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD,
                                                            ClampMenuX(at.x, at.y), at.y, 0, m_hWnd, nullptr));
    OnTrayCommand(command);
}

void MainDialog::OnTrayCommand(UINT command) {
    switch (command) {
    case ID_TRAY_EXIT:
        // Played to its end before the icon disappears.
        PlayProgramSound(kButtonClickedSound, 0);
        DestroyWindow();
        ::PostQuitMessage(kExitCode);
        break;
    case ID_TRAY_BOOST: OnBoost(RunSource::TrayMenu); break;
    case ID_TRAY_RESTORE: OnRestore(RunSource::TrayMenu); break;
    case ID_TRAY_AUTOBOOST: m_runHost.SwitchAutoBoost(!m_runHost.AutoBoost()); break;
    case ID_TRAY_PREVIEW: m_runHost.StartPreview(); break;
    case ID_TRAY_OPENLOG: OpenHistoryFile(); break;
    case ID_TRAY_STARTUP: {
        const bool taskOn = IsLogonTaskRegistered();
        // The location is read only when the task would be turned on.
        const bool protectedLocation = taskOn || IsProtectedLocation(GetModuleFilePath());
        const SwitchDecision decision =
            DecideStartWithWindows(taskOn, protectedLocation, ReadProgramAccounts(), GetModuleFolder());
        switch (decision.action) {
        case SwitchAction::TurnOff: RemoveLogonTask(); break;  // the next menu shows whether it went
        case SwitchAction::TurnOn: RegisterLogonTask(GetModuleFilePath(), GetModuleFolder(), ""); break;
        case SwitchAction::Refuse:
            ::MessageBoxA(m_hWnd,
                          FormatText(g_languageTable.Lookup(decision.messageKey),
                                     {decision.firstArgument, decision.secondArgument})
                              .c_str(),
                          GetProductName(GetModuleFilePath()).c_str(), MB_OK | MB_ICONWARNING);
            break;
        }
        break;
    }
    case ID_TRAY_UPDATE:
        if (m_interactiveCheckSlot.IsRunning()) {
            ::MessageBoxA(m_hWnd, g_languageTable.Lookup(kCheckRunningKey).c_str(),
                          GetProductName(GetModuleFilePath()).c_str(), MB_OK | MB_ICONINFORMATION);
            break;
        }
        m_interactiveCheckSlot.Start(InteractiveUpdateThreadProc, &m_updateCheck);
        break;
    case ID_TRAY_SUPPORT:
        DesktopShell().Open(SupportPageUrl);  // in the user's own browser; a failure is not reported
        break;
    default:
        if (const auto profileCommand = ProfileCommandOf(command, m_menuProfiles.size())) {
            const std::string& profile = m_menuProfiles[profileCommand->profile];
            if (profileCommand->boost) {
                OnBoost(RunSource::TrayMenu, profile);
            } else {
                m_runHost.StartPreview(profile);
            }
        }
        break;  // else dismissed
    }
}

void MainDialog::OpenHistoryFile() {
    DesktopShell().Open(m_log.HistoryPath());  // in the user's own editor, unelevated; a failure is not reported
}
