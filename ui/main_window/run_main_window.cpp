#include "ui/main_window/run_main_window.h"

#include "ui/main_window/main_dialog.h"
#include "ui/toolkit/app_module.h"
#include "ui/toolkit/message_loop.h"

int RunMainWindow(int show, RunningCopyWindow& copyWindow, ISystemControl& system) {
    CMessageLoop loop;
    g_appModule.AddMessageLoop(&loop);

    // Static storage: a boost, restore or update thread may still run when the loop ends, and it
    // must never meet a destroyed dialog. Nothing waits for workers: WinMain calls ExitProcess,
    // which stops every worker before any static object is destroyed.
    static MainDialog dialog(system);

    int result = 0;
    if (dialog.Create(nullptr)) {
        ::ShowWindow(dialog.m_hWnd, show);
        const HWND window = dialog.m_hWnd;
        copyWindow.SetShowRequestHandler([window] { ::PostMessageA(window, WM_SHOWFROMSTART, 0, 0); });
        result = loop.Run();
        copyWindow.SetShowRequestHandler(nullptr);
    }
    g_appModule.RemoveMessageLoop();
    return result;
}
