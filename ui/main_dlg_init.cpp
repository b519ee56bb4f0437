// The main dialog's initialisation and teardown, and the placing of its window.
#include <windows.h>
#include <commctrl.h>

#include "app/language_table.h"
#include "app/paths.h"
#include "app/settings.h"
#include "app/version_info.h"
#include "online/update_check.h"
#include "ui/dpi.h"
#include "ui/main_dlg.h"
#include "ui/palette.h"
#include "ui/toolkit/app_module.h"
#include "ui/tray_record.h"
#include "ui/window_placement.h"

namespace {
constexpr BYTE kWindowAlpha = 240;
constexpr UINT kBalloonTimeoutMs = 10000;
constexpr const char* kFirstRunKey = "FirstRun";
constexpr const char* kGreetingKeys[] = {"LNG3", "LNG24"};
constexpr const char* kFirstRunBalloonKey = "LNG20";

void AddExtendedStyle(HWND window, LONG_PTR style) {
    ::SetWindowLongPtrA(window, GWL_EXSTYLE, ::GetWindowLongPtrA(window, GWL_EXSTYLE) | style);
}
}  // namespace

// The look of the main window's four buttons: a flat face in the colour of the band they sit on,
// a one-pixel rounded border and a regular-weight caption, green while enabled, grey when not.
void ConfigureMainDialogButton(CIconButton& button, COLORREF band) {
    button.m_icon = nullptr;
    button.m_iconWidth = button.m_iconHeight = 32;
    button.Repaint();
    button.m_style = CIconButton::kNormalBackground | CIconButton::kDisabledBackground | CIconButton::kRounded |
                     CIconButton::kInnerFrame;
    auto setRow = [&](CIconButton::ColourState row, COLORREF border) {
        button.m_colours[row][CIconButton::kGradientTop] = band;
        button.m_colours[row][CIconButton::kGradientBottom] = band;
        button.m_colours[row][CIconButton::kBorder] = border;
        button.m_colours[row][CIconButton::kDarkEdge] = border;
        button.m_colours[row][CIconButton::kCornerFill] = band;
        button.m_colours[row][CIconButton::kInnerFrameColour] = band;
    };
    setRow(CIconButton::kNormalColours, palette::kGreen);
    setRow(CIconButton::kDisabledColours, palette::kLightGrey);
    button.m_captionColour = palette::kGreen;
    button.Repaint();
    button.MakeCaptionFontsRegular();
    button.m_iconMargin = 3;
    button.m_iconGap = 3;
}

BOOL CMainDlg::OnInitDialog() {
    m_updateCheck = {m_hWnd, g_languageTable, g_settingsIniPath};
    g_languageTable.TranslateWindow(m_hWnd);

    PrepareForDpi();
    KeepDialogLayoutOnDpiChange(m_hWnd);  // WM_DPICHANGED lays the window out anew (main_dlg_layout.cpp)
    RecordLayout();
    SetWindowIcons();

    if (CMessageLoop* loop = g_appModule.GetMessageLoop()) {
        loop->AddMessageFilter(this);
        loop->AddIdleHandler(this);
    }

    const std::string exePath = GetModuleFilePath();
    const std::string title = GetProductName(exePath) + " v" + GetProductVersion(exePath);
    ::SetWindowTextA(m_hWnd, title.c_str());

    m_caption.Attach(::GetDlgItem(m_hWnd, IDC_CAPTION));
    ::SetWindowTextA(m_caption.m_hWnd, title.c_str());
    m_caption.m_textColour = palette::kLightGrey;

    AttachButtons();

    m_logList = ::GetDlgItem(m_hWnd, IDC_LOG_LIST);
    InsertLogColumn();
    FitLogColumn();

    for (const char* key : kGreetingKeys) AddLogLine(g_languageTable.Lookup(key), true);
    ::SendMessageA(m_logList, LVM_SETBKCOLOR, 0, palette::kLogBackground);

    m_startingIcon = ::LoadIconA(g_appModule.GetModuleInstance(), MAKEINTRESOURCEA(IDI_TRAY_STARTING));
    m_boostedIcon = ::LoadIconA(g_appModule.GetModuleInstance(), MAKEINTRESOURCEA(IDI_TRAY_BOOSTED));
    m_normalIcon = ::LoadIconA(g_appModule.GetModuleInstance(), MAKEINTRESOURCEA(IDI_TRAY_NORMAL));

    // Nothing is offered, in the window or the tray menu, until the start-up restore has ended.
    SetCommandButtons(false, false);
    SetupTrayRecord(title);
    if (!AddTrayIcon()) ::SetTimer(m_hWnd, TIMER_TRAY_RETRY, kTrayRetryPeriodMs, nullptr);

    ::SetForegroundWindow(m_hWnd);
    AddExtendedStyle(m_hWnd, WS_EX_TOOLWINDOW);  // never a taskbar button
    DockToWorkArea();

    if (ReadSettingInt(kSettingsSection, kFirstRunKey, 1, g_tmpIniPath) != 0) {
        m_firstRunBalloonDue = m_trayIconAdded;
        WriteSettingInt(kSettingsSection, kFirstRunKey, 0, g_tmpIniPath);
    }

    AddExtendedStyle(m_hWnd, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, 0, kWindowAlpha, LWA_ALPHA);

    StartCommandLine();
    HearOfRunEnds();        // before the first run starts
    StartStartupRestore();  // puts the normal picture in the tray when it ends

    m_silentCheckSlot.Start(SilentUpdateThreadProc, &m_updateCheck);
    return TRUE;
}

void CMainDlg::AttachButtons() {
    struct Attachment {
        CIconButton& button;
        int id;
        COLORREF band;
    };
    const Attachment attachments[] = {
        {m_boostButton, IDC_BOOST, palette::kFooterBand},
        {m_restoreButton, IDC_RESTORE, palette::kFooterBand},
        {m_minimizeButton, IDC_MINIMIZE, palette::kTitleBand},
        {m_closeButton, IDC_CLOSE, palette::kTitleBand},
    };
    for (const Attachment& attachment : attachments) {
        attachment.button.Attach(::GetDlgItem(m_hWnd, attachment.id));
        ConfigureMainDialogButton(attachment.button, attachment.band);
    }
}

void CMainDlg::SetupTrayRecord(const std::string& title) {
    m_nid = {};
    // The record up to and including the item GUID; the balloon icon of later shells is not used.
    m_nid.cbSize = NOTIFYICONDATAA_V3_SIZE;
    m_nid.hWnd = m_hWnd;
    m_nid.uID = kTrayIconId;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = WM_TRAYNOTIFY;
    m_nid.hIcon = m_startingIcon;
    CopyToField(m_nid.szTip, title);
}

// The first start's balloon comes once the program is ready, with the normal picture in the tray:
// a change of the picture while it shows would take it away again (as Wine's tray does).
// Only then may the automatic boost act, so a game found running boosts no earlier.
void CMainDlg::OnStartupRestoreDone() {
    if (m_firstRunBalloonDue) {
        m_firstRunBalloonDue = false;
        ShowFirstRunBalloon();
    }
    BeginAutoBoost();
}

// Shown once, on the first start whose tray icon could be added at once.
void CMainDlg::ShowFirstRunBalloon() {
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
    m_nid.dwInfoFlags = NIIF_INFO;
    m_nid.uTimeout = kBalloonTimeoutMs;
    CopyToField(m_nid.szInfoTitle, GetProductName(GetModuleFilePath()));
    CopyToField(m_nid.szInfo, g_languageTable.Lookup(kFirstRunBalloonKey));
    ::Shell_NotifyIconA(NIM_MODIFY, &m_nid);
}

void CMainDlg::OnDestroy() {
    if (CMessageLoop* loop = g_appModule.GetMessageLoop()) {
        loop->RemoveMessageFilter(this);
        loop->RemoveIdleHandler(this);
    }
    ::KillTimer(m_hWnd, TIMER_TRAY_RETRY);
    m_gameWatch.Stop();
    if (m_commandLine) m_commandLine->Stop();  // its clients are told nothing more
    ::Shell_NotifyIconA(NIM_DELETE, &m_nid);
    m_trayIconAdded = false;
}

void CMainDlg::OnTimer(UINT_PTR timerId) {
    if (timerId == TIMER_TRAY_RETRY && AddTrayIcon()) ::KillTimer(m_hWnd, TIMER_TRAY_RETRY);
}
