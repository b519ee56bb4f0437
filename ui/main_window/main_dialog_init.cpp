// The main dialog's initialisation and teardown, and the placing of its window.
#include <windows.h>
#include <commctrl.h>

#include "app/language_table.h"
#include "app/lower_integrity_messages.h"
#include "app/paths.h"
#include "app/settings.h"
#include "app/version_info.h"
#include "online/update_check.h"
#include "ui/look/dpi.h"
#include "ui/main_window/main_dialog.h"
#include "ui/toolkit/app_module.h"
#include "ui/main_window/window_placement.h"

namespace {
constexpr const char* kFirstRunKey = "FirstRun";
constexpr const char* kGreetingKeys[] = {"LNG3", "LNG24"};
constexpr const char* kFirstRunBalloonKey = "LNG20";

void AddExtendedStyle(HWND window, LONG_PTR style) {
    ::SetWindowLongPtrA(window, GWL_EXSTYLE, ::GetWindowLongPtrA(window, GWL_EXSTYLE) | style);
}
}  // namespace

void ConfigureMainDialogButton(IconButton& button, COLORREF band, const WindowColours& colours) {
    button.SetLook({band, colours.buttonInk, colours.buttonDisabledInk});
}

BOOL MainDialog::OnInitDialog() {
    m_updateCheck = {m_hWnd, g_languageTable, g_settingsIniPath};
    g_languageTable.TranslateWindow(m_hWnd);

    PrepareForDpi();
    KeepDialogLayoutOnDpiChange(m_hWnd);  // WM_DPICHANGED lays the window out anew (main_dialog_layout.cpp)
    RecordLayout();
    SetWindowIcons();

    if (CMessageLoop* loop = g_appModule.GetMessageLoop()) loop->AddMessageFilter(this);

    const std::string exePath = GetModuleFilePath();
    const std::string title = GetProductName(exePath) + " v" + GetProductVersion(exePath);
    ::SetWindowTextA(m_hWnd, title.c_str());

    m_caption.Attach(::GetDlgItem(m_hWnd, IDC_CAPTION));
    ::SetWindowTextA(m_caption.m_hWnd, title.c_str());

    AttachButtons();

    m_log.Attach(::GetDlgItem(m_hWnd, IDC_LOG_LIST), m_hWnd, WM_RUNLOGLINE,
                 [this](const std::string& line) { m_runHost.LineShown(line); });

    for (const char* key : kGreetingKeys) AddLogLine(g_languageTable.Lookup(key), true);

    const HINSTANCE module = g_appModule.GetModuleInstance();
    NotifyIcon::Pictures pictures;  // shared resource icons: released with the module
    pictures.starting = ::LoadIconA(module, MAKEINTRESOURCEA(IDI_TRAY_STARTING));
    pictures.normal = ::LoadIconA(module, MAKEINTRESOURCEA(IDI_TRAY_NORMAL));
    pictures.boosted = ::LoadIconA(module, MAKEINTRESOURCEA(IDI_TRAY_BOOSTED));
    m_trayIcon.Prepare(m_hWnd, kTrayIconId, WM_TRAYNOTIFY, pictures, title);

    // Nothing is offered, in the window or the tray menu, until the start-up restore has ended.
    ShowRunView(m_runHost.View());
    // Explorer runs at a lower integrity level than this elevated window: its taskbar's rebirth and
    // the icon's clicks must be let in, or they never arrive. Refused, there is nothing else to try.
    OutsideMessageIds outside;
    outside.taskbarCreated = TaskbarCreatedMessage();
    outside.trayCallback = WM_TRAYNOTIFY;
    LetInFromLowerIntegrity(m_hWnd, MessagesLetIn(ProgramWindow::Main, outside));
    AddTrayIconOrRetry();

    ::SetForegroundWindow(m_hWnd);
    AddExtendedStyle(m_hWnd, WS_EX_TOOLWINDOW);  // never a taskbar button
    DockToWorkArea();

    // Remembered as shown only once it has been: an exit before that shows it at the next start.
    m_firstRunBalloonDue = ReadSettingInt(kSettingsSection, kFirstRunKey, 1, g_tmpIniPath) != 0;

    AddExtendedStyle(m_hWnd, WS_EX_LAYERED);
    ApplyColours();  // the translucency too

    // The start-up restore first; its end (OnStartupFinished) lets the rest begin.
    m_runHost.Start(GetModuleFolder(), g_settingsIniPath, g_tmpIniPath);
    return TRUE;
}

// Once the start-up restore has ended, with the normal picture in the tray: the first start's
// balloon, and the silent update check (so that no offer appears in the middle of the restore).
void MainDialog::OnStartupFinished() {
    m_startupFinished = true;
    ShowFirstRunBalloonWhenReady();
    m_silentCheckSlot.Start(SilentUpdateThreadProc, &m_updateCheck);
}

// The title bar's buttons draw a glyph; their window texts ("Minimize", "Close" in the user's
// language) are what a screen reader says. Their colours come with the window's (ApplyColours).
void MainDialog::AttachButtons() {
    struct Attachment {
        IconButton& button;
        int id;
        const char* glyph;
    };
    const Attachment attachments[] = {
        {m_boostButton, IDC_BOOST, nullptr},
        {m_restoreButton, IDC_RESTORE, nullptr},
        {m_minimizeButton, IDC_MINIMIZE, "_"},
        {m_closeButton, IDC_CLOSE, "X"},
    };
    for (const Attachment& attachment : attachments) {
        attachment.button.Attach(::GetDlgItem(m_hWnd, attachment.id));
        if (attachment.glyph) attachment.button.SetCaption(attachment.glyph);
    }
}

// Shown once the start-up has finished and the tray icon is there (it may come later, by the retry
// timer): a change of the picture while it shows would take it away again (as Wine's tray does).
void MainDialog::ShowFirstRunBalloonWhenReady() {
    if (!m_firstRunBalloonDue || !m_startupFinished) return;
    if (!m_trayIcon.ShowBalloon(GetProductName(GetModuleFilePath()), g_languageTable.Lookup(kFirstRunBalloonKey),
                                kBalloonTimeoutMs)) {
        return;
    }
    m_firstRunBalloonDue = false;
    WriteSettingInt(kSettingsSection, kFirstRunKey, 0, g_tmpIniPath);
}

void MainDialog::OnDestroy() {
    if (CMessageLoop* loop = g_appModule.GetMessageLoop()) loop->RemoveMessageFilter(this);
    ::KillTimer(m_hWnd, TIMER_TRAY_RETRY);
    m_runHost.Stop();
    m_trayIcon.Remove();
}

void MainDialog::OnTimer(UINT_PTR timerId) {
    switch (timerId) {
    case TIMER_TRAY_RETRY:
        if (!m_trayIcon.Add()) break;
        ::KillTimer(m_hWnd, TIMER_TRAY_RETRY);
        ShowFirstRunBalloonWhenReady();
        break;
    default: break;
    }
}
