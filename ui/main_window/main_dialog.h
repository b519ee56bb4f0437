#pragma once
// The program's only window: a borderless dark dialog docked to the bottom-right corner, with a
// caption line, the log panel, boost and restore buttons and two buttons that hide it, and the
// tray icon with its menu. It shows and forwards: the runs, the automatic boost and tarvelo-cli's
// requests live in the run host (runs/run_host.h), which decides what is offered; its workers
// write the log from their threads, and the window's thread inserts the rows. Only this window's
// thread changes the buttons, the tray menu's state and the tray picture.
//
// Its behaviour is split by concern: main_dialog.cpp (object, message map), main_dialog_init.cpp
// (initialisation, teardown), main_dialog_layout.cpp (display scale, docking), main_dialog_commands.cpp
// (boost, restore, hide, what the runs show), ui/tray/tray_icon.cpp (tray icon and
// menu) and main_dialog_paint.cpp.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "online/update_check.h"
#include "runs/run_host.h"
#include "runs/run_window.h"
#include "runs/worker_slot.h"
#include "ui/controls/caption_static.h"
#include "ui/controls/icon_button.h"
#include "ui/look/dpi.h"
#include "ui/look/palette.h"
#include "ui/look/window_colours.h"
#include "ui/main_window/log_panel.h"
#include "ui/res/resource.h"
#include "ui/toolkit/dialog_impl.h"
#include "ui/toolkit/message_loop.h"
#include "ui/tray/notify_icon.h"

class ISystemControl;

// The tray icon's callback message and id.
inline constexpr UINT WM_TRAYNOTIFY = 9567;
inline constexpr UINT kTrayIconId = 128;
// A log line written on another thread waits to be shown.
inline constexpr UINT WM_RUNLOGLINE = WM_APP + 5;
// Sets what IsHighContrastOn answers (wParam: HighContrastOverride) without redrawing: as with a
// theme switched by the user, the window changes its look on the WM_SETTINGCHANGE that follows.
inline constexpr UINT WM_OVERRIDEHIGHCONTRAST = WM_APP + 30;
// A later start of the program asked this copy to show its window (app/running_copy_window.h).
inline constexpr UINT WM_SHOWFROMSTART = WM_APP + 31;
// Broadcast by the shell when the taskbar has been (re)created, e.g. after Explorer restarted.
UINT TaskbarCreatedMessage();
// Retries adding the tray icon while the notification area is not there.
inline constexpr UINT_PTR TIMER_TRAY_RETRY = 999;
inline constexpr UINT kTrayRetryPeriodMs = 2000;
// How long a balloon over the tray icon shows.
inline constexpr UINT kBalloonTimeoutMs = 10000;

class MainDialog final : public CDialogImpl, public CMessageFilter, public IRunWindow {
public:
    // system: what the runs and the preview act through.
    explicit MainDialog(ISystemControl& system);
    ~MainDialog() override;

    BOOL PreTranslateMessage(MSG* message) override;

    // The log panel, callable from any thread (log_panel.h).
    void AddLogLine(const std::string& text, bool stamped) override { m_log.Write(text, stamped); }
    // The runs' texts come from the program's language table (main_dialog_commands.cpp).
    std::string LookupText(const std::string& key) const override;

    // Commands, also called by the tray menu (main_dialog_commands.cpp).
    // profile: the profile whose lists the boost works from ("": the lists beside the program).
    void OnBoost(RunSource source = RunSource::BoostButton, const std::string& profile = {});
    void OnRestore(RunSource source = RunSource::RestoreButton);
    void DockToWorkArea();
    // Brings the window to the front, docked in the corner when it was hidden (tray_icon.cpp).
    void ShowDocked();

    // What the run host shows (main_dialog_commands.cpp).
    void ShowRunView(const RunView& view) override;
    void OnStartupFinished() override;
    void ShowBoostSummary(const std::string& title, const std::string& text) override;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // main_dialog_init.cpp
    BOOL OnInitDialog();
    void AttachButtons();
    void ShowFirstRunBalloonWhenReady();
    void OnDestroy();
    void OnTimer(UINT_PTR timerId);
    // main_dialog_commands.cpp
    void OnHide();
    void OnLButtonDown(LPARAM lParam);
    // tray_icon.cpp
    void AddTrayIconOrRetry();
    void OnTaskbarCreated();
    void OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void ShowTrayMenu(POINT at);
    void OnTrayCommand(UINT command);
    void OpenHistoryFile();
    // main_dialog_paint.cpp
    void ApplyColours();
    void OnEraseBackground(HDC dc);
    void OnDrawItem(const DRAWITEMSTRUCT& item);
    // main_dialog_layout.cpp
    void PrepareForDpi();
    void MakeLogFont();
    int LogRowHeight();
    void SetWindowIcons();
    void RecordLayout();
    void OnDpiChanged(UINT dpi, const RECT& suggested);

    RunView m_runView;  // what the window shows now
    bool m_startupFinished = false;
    WorkerSlot m_silentCheckSlot;
    WorkerSlot m_interactiveCheckSlot;
    UpdateCheckRequest m_updateCheck;  // read by both check slots' threads; set before either starts
    unique_hicon m_bigIcon;            // the window icons, loaded at a size of our choosing
    unique_hicon m_smallIcon;
    IconButton m_boostButton;
    IconButton m_restoreButton;
    IconButton m_minimizeButton;
    IconButton m_closeButton;
    CaptionStatic m_caption;
    WindowColours m_colours = DarkWindowColours();  // what the window draws with now
    NotifyIcon m_trayIcon;
    bool m_firstRunBalloonDue = false;  // shown once the start-up restore has ended and the icon is there
    LogPanel m_log;

    // The display scale (main_dialog_layout.cpp). Sizes are designed at 96 DPI and drawn at m_dpi.
    struct ControlPlacement {
        HWND control;
        RECT rect;  // in the dialog's client area
    };
    UINT m_dpi = kDesignDpi;                 // the DPI the window is laid out for now
    UINT m_layoutDpi = 0;                    // the DPI the dialog manager laid it out for; 0 until known
    SIZE m_layoutSize = {};                  // the window's size then
    std::vector<ControlPlacement> m_layout;  // and its controls' places
    LOGFONTA m_dialogFontRecord = {};        // the dialog's font then
    unique_hgdiobj m_logFont;                // the log rows' font at m_dpi

    // Last: its workers, which write the log, are joined before what the log uses goes.
    RunHost m_runHost;
    std::vector<std::string> m_menuProfiles;  // the profiles the tray menu listed when it last opened
};

// The look of the main window's four buttons on a band of colour `band`: a flat face, a one-pixel
// rounded border and a caption in the colours' button ink (green in the dark look), their
// disabled ink (light grey) when disabled.
void ConfigureMainDialogButton(IconButton& button, COLORREF band, const WindowColours& colours = DarkWindowColours());
