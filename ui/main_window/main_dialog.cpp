/*
 * Builds the main dialog and routes its window messages: each message the map knows goes to one
 * handler, and whatever it leaves unhandled falls to the default dialog procedure. Dialog keys
 * such as Tab and Esc reach the controls through PreTranslateMessage before the message is
 * dispatched.
 */
#include "ui/main_window/main_dialog.h"

#include <commctrl.h>

#include <memory>

#include "app/paths.h"

// Registered on the first call and cached; the shell gets the same id for this name, so it can't
// be a case label and is matched in the default branch.
UINT TaskbarCreatedMessage() {
    static const UINT message = ::RegisterWindowMessageA("TaskbarCreated");
    return message;
}

// Members are built in declaration order, so the log exists before the run host that writes to it.
MainDialog::MainDialog(ISystemControl& system)
    : CDialogImpl(IDD_MAINDLG), m_log(GetModuleFolder()), m_runHost(system, *this) {}

MainDialog::~MainDialog() = default;

BOOL MainDialog::PreTranslateMessage(MSG* message) {
    return ::IsDialogMessageA(m_hWnd, message);
}

// The message map. Everything not listed goes to the system's default dialog procedure.
bool MainDialog::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_INITDIALOG: result = OnInitDialog(); return true;
    case WM_ERASEBKGND:
        OnEraseBackground(reinterpret_cast<HDC>(wParam));
        result = 1;
        return true;
    case WM_DESTROY: OnDestroy(); return true;
    case WM_TIMER: OnTimer(wParam); return true;
    case WM_LBUTTONDOWN: OnLButtonDown(lParam); return true;
    case WM_TRAYNOTIFY: OnTrayNotify(wParam, lParam); return true;
    case WM_SHOWFROMSTART: ShowDocked(); return true;
    case WM_RUNLOGLINE: m_log.OnLinePosted(); return true;
    case WM_COMMAND:
        // Only button clicks are handled here; any other notification falls to the default
        // procedure.
        if (HIWORD(wParam) != BN_CLICKED) return false;
        switch (LOWORD(wParam)) {
        case IDC_BOOST: OnBoost(); return true;
        case IDC_RESTORE: OnRestore(); return true;
        case IDC_CLOSE:
        case IDC_MINIMIZE:
        case IDCANCEL:  // Esc, from the dialog manager
            OnHide();
            return true;
        default: return false;
        }
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(LogRowHeight());
        result = TRUE;
        return true;
    case WM_DPICHANGED: {
        RECT suggested = {};
        // lParam points to the rectangle the system suggests; without one, the window keeps its
        // current rectangle.
        if (lParam) {
            suggested = *reinterpret_cast<const RECT*>(lParam);
        } else {
            ::GetWindowRect(m_hWnd, &suggested);
        }
        OnDpiChanged(LOWORD(wParam), suggested);
        result = 0;
        return true;
    }
    case WM_OVERRIDEHIGHCONTRAST: OverrideHighContrast(static_cast<HighContrastOverride>(wParam)); return true;
    case WM_SYSCOLORCHANGE:
        ::SendMessageA(m_log.List(), message, wParam, lParam);  // the list's own parts follow the system
        // Once the list has been told, a colour change gets the same check as a settings change.
        [[fallthrough]];
    case WM_SETTINGCHANGE:
        // A high-contrast theme switched on or off, or its colours changed: the window follows at once.
        if (WindowColoursFor(IsHighContrastOn()) != m_colours) ApplyColours();
        // Returns false so the default procedure also sees these broadcasts.
        return false;
    case WM_DRAWITEM: OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return true;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only the log list's deletions are handled; each one frees the string that its row owned.
        if (header->idFrom != IDC_LOG_LIST || header->code != LVN_DELETEITEM) return false;
        m_log.OnItemDeleted(*reinterpret_cast<const NMLISTVIEW*>(lParam));
        return true;
    }
    default:
        if (message == TaskbarCreatedMessage()) {
            OnTaskbarCreated();
            return true;
        }
        return false;
    }
}
