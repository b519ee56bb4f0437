#pragma once
// The program's only window: a borderless dark dialog docked to the bottom-right corner, with a
// caption line, the log panel, boost and restore buttons and two buttons that hide it. It shows
// and forwards: which run may start and what is offered is the run coordinator's to say
// (runs/run_coordinator.h); the runs work on the run workers' threads, which post their log lines
// and their end to this window. Only this window's thread changes the buttons, the tray menu's
// state, the tray picture and the automatic boost.
//
// Its behaviour is split by concern: main_dlg.cpp (object, message map), main_dlg_init.cpp
// (initialisation, teardown), main_dlg_layout.cpp (display scale, docking), main_dlg_commands.cpp
// (boost, restore, hide, the coordinator's host), main_dlg_autoboost.cpp (the automatic boost's
// switch and the game watch), main_dlg_command_line.cpp (tarvelo-cli's requests, the preview and
// the history file), log_panel.cpp, ui/tray/tray_icon.cpp (tray icon and menu) and main_dlg_paint.cpp.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "app/history_file.h"
#include "autoboost/game_watch.h"
#include "engine/system_control.h"
#include "online/update_check.h"
#include "runs/run_coordinator.h"
#include "ui/controls/bold_text_static.h"
#include "runs/command_line_requests.h"
#include "ui/look/dpi.h"
#include "ui/controls/icon_button.h"
#include "ui/tray/notify_icon.h"
#include "ui/look/palette.h"
#include "ui/res/resource.h"
#include "runs/run_workers.h"
#include "ui/toolkit/dialog_impl.h"
#include "ui/toolkit/message_loop.h"
#include "ui/look/window_colours.h"
#include "runs/worker_slot.h"

// The tray icon's callback message and id.
inline constexpr UINT WM_TRAYNOTIFY = 9567;
inline constexpr UINT kTrayIconId = 128;
// Posted by the system's thread pool when a watched game process has ended (wParam: its id).
inline constexpr UINT WM_GAMEPROCESSENDED = WM_APP + 3;
// Posted when a boost or restore thread has ended and freed its slot (wParam: RunKind, lParam: RunEnd).
inline constexpr UINT WM_RUNFINISHED = WM_APP + 4;
// Posted by a worker for each log line (lParam: a std::string* with the line, which the window frees).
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
// The automatic restore's wait after the last game has ended.
inline constexpr UINT_PTR TIMER_GAME_GRACE = 1000;

// How long a balloon over the tray icon shows.
inline constexpr UINT kBalloonTimeoutMs = 10000;

class CMainDlg final : public CDialogImpl,
                       public CMessageFilter,
                       public CIdleHandler,
                       public IRunHost,
                       public IGameEvents {
public:
    // system: what the boost and restore runs act through.
    explicit CMainDlg(ISystemControl& system);
    ~CMainDlg() override;

    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnIdle() override;

    // The log panel, callable from any thread: a worker's line is posted to the window's thread
    // (log_panel.cpp).
    void AddLogLine(const std::string& text, bool stamped) override;
    // The runs' texts come from the program's language table (main_dlg_commands.cpp).
    std::string LookupText(const std::string& key) const override;
    void FitLogColumn();

    // Commands, also called by the tray menu (main_dlg_commands.cpp).
    void OnBoost(RunSource source = RunSource::BoostButton);
    void OnRestore(RunSource source = RunSource::RestoreButton);
    void DockToWorkArea();
    // Brings the window to the front, docked in the corner when it was hidden (tray_icon.cpp).
    void ShowDocked();
    // Who may start a run now, and what the window offers; on the window's thread only.
    CRunCoordinator& Runs() { return m_runs; }

    // The game watch's reports (main_dlg_autoboost.cpp).
    void OnGameStarted(const std::string& fileName) override;
    void OnLastGameEnded(const std::string& fileName) override;

    // The run coordinator's host (main_dlg_commands.cpp).
    bool StartBoostWorker(BoostCause cause) override;
    bool StartRestoreWorker() override;
    StateRecordCounts CountStateRecords() override;
    void ShowRunView(const RunView& view) override;
    void StartGraceTimer(DWORD delayMs) override;
    void StopGraceTimer() override;

    // The plan of a boost into the log panel, on the preview's worker (main_dlg_command_line.cpp).
    void RunPreview();

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // main_dlg_init.cpp
    BOOL OnInitDialog();
    void AttachButtons();
    void ShowFirstRunBalloonWhenReady();
    // What the boost that just ended did, in a quiet balloon, unless Settings.ini turns it off.
    void ShowBoostSummaryBalloon();
    void OnDestroy();
    void OnTimer(UINT_PTR timerId);
    // main_dlg_commands.cpp
    void OnHide();
    void OnLButtonDown(LPARAM lParam);
    void OnRunFinished(RunKind kind, RunEnd end);
    void OnStartupFinished();
    // main_dlg_autoboost.cpp
    void BeginAutoBoost();
    void SwitchAutoBoost(bool on);
    bool StartGameWatch();
    // main_dlg_command_line.cpp
    void StartCommandLine();
    void StartPreview();
    void OpenHistoryFile();
    void OnCommandLineRequest(std::unique_ptr<CommandLineRequest> request);
    // log_panel.cpp
    void InsertLogColumn();
    void InsertLogLine(const std::string& line);
    void OnLogItemDeleted(LPARAM lParam);
    // tray_icon.cpp
    void AddTrayIconOrRetry();
    void OnTaskbarCreated();
    void OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void ShowTrayMenu(POINT at);
    void OnTrayCommand(UINT command);
    // main_dlg_paint.cpp
    void ApplyColours();
    void OnEraseBackground(HDC dc);
    void OnDrawItem(const DRAWITEMSTRUCT& item);
    // main_dlg_layout.cpp
    void PrepareForDpi();
    void MakeLogFont();
    int LogRowHeight();
    void SetWindowIcons();
    void RecordLayout();
    void OnDpiChanged(UINT dpi, const RECT& suggested);

    CRunCoordinator m_runs;
    CRunWorkers m_runWorkers;
    RunView m_runView;  // what the window shows now
    bool m_startupFinished = false;
    CWorkerSlot m_silentCheckSlot;
    CWorkerSlot m_interactiveCheckSlot;
    UpdateCheckRequest m_updateCheck;  // read by both check slots' threads; set before either starts
    unique_hicon m_bigIcon;            // the window icons, loaded at a size of our choosing
    unique_hicon m_smallIcon;
    CIconButton m_boostButton;
    CIconButton m_restoreButton;
    CIconButton m_minimizeButton;
    CIconButton m_closeButton;
    CBoldTextStatic m_caption;
    WindowColours m_colours = DarkWindowColours();  // what the window draws with now
    CNotifyIcon m_trayIcon;
    bool m_firstRunBalloonDue = false;  // shown once the start-up restore has ended and the icon is there
    HWND m_logList = nullptr;
    CGameWatch m_gameWatch;
    HistoryFile m_history;                                // every log row, also after the program exits
    std::unique_ptr<CCommandLineRequests> m_commandLine;  // from OnInitDialog on
    CWorkerSlot m_previewSlot;

    // The display scale (main_dlg_layout.cpp). Sizes are designed at 96 DPI and drawn at m_dpi.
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
};

// The look of the main window's four buttons on a band of colour `band`: a flat face, a one-pixel
// rounded border and a caption in the colours' button ink (green in the dark look), their
// disabled ink (light grey) when disabled.
void ConfigureMainDialogButton(CIconButton& button, COLORREF band, const WindowColours& colours = DarkWindowColours());

DWORD WINAPI PreviewThreadProc(LPVOID dialog);
