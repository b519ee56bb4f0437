#pragma once
// The program's only window: a borderless dark dialog docked to the bottom-right corner, with a
// caption line, the log panel, boost and restore buttons and two buttons that hide it. The object
// owns what the subsystems share while the program runs: the controls, the tray icon's record,
// the icons, the five boost lists and the four worker slots.
//
// Its behaviour is split by concern: main_dlg.cpp (object, message map), main_dlg_init.cpp
// (initialisation, teardown), main_dlg_layout.cpp (display scale, docking), main_dlg_commands.cpp
// (boost, restore, hide), main_dlg_autoboost.cpp (the automatic boost), main_dlg_command_line.cpp
// (tarvelo-cli's requests, the preview and the history file), log_panel.cpp,
// tray_icon.cpp (tray icon and menu) and main_dlg_paint.cpp.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "autoboost/auto_boost_policy.h"
#include "app/history_file.h"
#include "autoboost/game_watch.h"
#include "engine/boost_run.h"
#include "engine/log_sink.h"
#include "engine/system_control.h"
#include "lists/list_files.h"
#include "online/update_check.h"
#include "ui/bold_text_static.h"
#include "ui/command_line_requests.h"
#include "ui/dpi.h"
#include "ui/icon_button.h"
#include "ui/palette.h"
#include "ui/res/resource.h"
#include "ui/toolkit/dialog_impl.h"
#include "ui/toolkit/message_loop.h"
#include "ui/worker_slot.h"

// The tray icon's callback message and id.
inline constexpr UINT WM_TRAYNOTIFY = 9567;
inline constexpr UINT kTrayIconId = 128;
// Sent by a worker so that the main thread changes the tray icon's picture (wParam: TrayPicture).
inline constexpr UINT WM_SETTRAYPICTURE = WM_APP + 1;
// Sent by the restore worker when the start-up restore has ended.
inline constexpr UINT WM_STARTUPRESTOREDONE = WM_APP + 2;
// Posted by the system's thread pool when a watched game process has ended (wParam: its id).
inline constexpr UINT WM_GAMEPROCESSENDED = WM_APP + 3;
// Posted when a boost or restore thread has ended and freed its slot (wParam: RunKind).
inline constexpr UINT WM_RUNFINISHED = WM_APP + 4;
// Retries adding the tray icon while the notification area is not there.
inline constexpr UINT_PTR TIMER_TRAY_RETRY = 999;
inline constexpr UINT kTrayRetryPeriodMs = 2000;

enum class TrayPicture : WPARAM { Starting, Normal, Boosted };

class CMainDlg final : public CDialogImpl,
                       public CMessageFilter,
                       public CIdleHandler,
                       public ILogSink,
                       public IGameEvents {
public:
    // system: what the boost and restore runs act through.
    explicit CMainDlg(ISystemControl& system);
    ~CMainDlg() override;

    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnIdle() override;

    // The log panel, callable from any thread (log_panel.cpp).
    void AddLogLine(const std::string& text, bool stamped) override;
    // The runs' texts come from the program's language table (main_dlg_commands.cpp).
    std::string LookupText(const std::string& key) const override;
    void FitLogColumn();

    // Commands, also called by the tray menu (main_dlg_commands.cpp).
    void OnBoost();
    void OnRestore();
    void DockToWorkArea();

    // The game watch's reports (main_dlg_autoboost.cpp).
    void OnGameStarted(const std::string& fileName) override;
    void OnLastGameEnded(const std::string& fileName) override;

    // The runs, on worker threads.
    void RunBoost();
    bool RunRestore();  // false when records are kept for a later restore
    void RestoreWorker();
    void StartupRestoreWorker();  // RestoreWorker, then the first start's balloon is due
    void RunPreview();            // the plan of a boost into the log panel

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // main_dlg_init.cpp
    BOOL OnInitDialog();
    void AttachButtons();
    void SetupTrayRecord(const std::string& title);
    void ShowFirstRunBalloon();
    void OnDestroy();
    void OnTimer(UINT_PTR timerId);
    // main_dlg_commands.cpp
    bool StartBoost(BoostCause cause, bool withSound);
    bool StartRestore(bool withSound);
    void OnHide();
    void OnLButtonDown(LPARAM lParam);
    void SetCommandButtons(bool boostEnabled, bool restoreEnabled);
    bool StartRun(CWorkerSlot& slot, LPTHREAD_START_ROUTINE entry, bool withSound);
    void StartStartupRestore();
    void OnStartupRestoreDone();
    // main_dlg_autoboost.cpp
    void HearOfRunEnds();
    void BeginAutoBoost();
    void SwitchAutoBoost(bool on);
    void ActOnAutoBoost();
    void OnRunFinished(RunKind kind);
    // main_dlg_command_line.cpp
    void StartCommandLine();
    void StartPreview();
    void OpenHistoryFile();
    void OnCommandLineRequest(std::unique_ptr<CommandLineRequest> request);
    void FinishCommandLineRuns(RunKind kind);
    // log_panel.cpp
    void InsertLogColumn();
    void OnLogItemDeleted(LPARAM lParam);
    // tray_icon.cpp
    bool AddTrayIcon();
    void SetTrayPicture(TrayPicture picture);
    void ApplyTrayPicture(TrayPicture picture);
    void OnTaskbarCreated();
    void OnTrayNotify(LPARAM mouseMessage);
    void ShowTrayMenu();
    void OnTrayCommand(UINT command);
    // main_dlg_paint.cpp
    void OnEraseBackground(HDC dc);
    void OnDrawItem(const DRAWITEMSTRUCT& item);
    // main_dlg_layout.cpp
    void PrepareForDpi();
    void MakeLogFont();
    int LogRowHeight();
    void SetWindowIcons();
    void RecordLayout();
    void OnDpiChanged(UINT dpi, const RECT& suggested);

    ISystemControl& m_system;
    CWorkerSlot m_silentCheckSlot;
    CWorkerSlot m_interactiveCheckSlot;
    UpdateCheckRequest m_updateCheck;  // read by both check slots' threads; set before either starts
    HICON m_startingIcon = nullptr;    // shared resource icons: released with the module
    HICON m_boostedIcon = nullptr;
    HICON m_normalIcon = nullptr;
    unique_hicon m_bigIcon;  // the window icons, loaded at a size of our choosing
    unique_hicon m_smallIcon;
    CIconButton m_boostButton;
    CIconButton m_restoreButton;
    CIconButton m_minimizeButton;
    CIconButton m_closeButton;
    CWorkerSlot m_boostSlot;
    CWorkerSlot m_restoreSlot;
    CBoldTextStatic m_caption;
    NOTIFYICONDATAA m_nid = {};
    bool m_trayIconAdded = false;
    bool m_firstRunBalloonDue = false;  // shown once the start-up restore has ended
    HWND m_logList = nullptr;
    BoostLists m_boostLists;                     // filled and read by the boost run only
    BoostCause m_boostCause = BoostCause::User;  // set before the boost thread starts, read by it
    CAutoBoostPolicy m_autoBoost;
    CGameWatch m_gameWatch;
    HistoryFile m_history;                                // every log row, also after the program exits
    std::unique_ptr<CCommandLineRequests> m_commandLine;  // from OnInitDialog on
    CWorkerSlot m_previewSlot;
    std::atomic<bool> m_lastRestoreDone{true};  // false when the last restore kept records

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
// rounded border and a regular-weight caption, green while enabled, light grey when disabled.
void ConfigureMainDialogButton(CIconButton& button, COLORREF band);

// Thread entries of the boost and restore slots; the parameter is the dialog.
DWORD WINAPI BoostThreadProc(LPVOID dialog);
DWORD WINAPI RestoreThreadProc(LPVOID dialog);
DWORD WINAPI StartupRestoreThreadProc(LPVOID dialog);
DWORD WINAPI PreviewThreadProc(LPVOID dialog);
