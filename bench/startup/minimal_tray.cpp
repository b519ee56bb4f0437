// The yardstick for Tarvelo's start-up: the least a Win32 tray program does. It creates a hidden
// window, adds one tray icon and waits in its message loop; WM_CLOSE removes the icon and ends it.
// Built a second time with TARVELO_MINIMAL_TRAY_COMMON_CONTROLS, and a manifest that asks for common
// controls 6, it also loads them first, as any program with a list view must. Built a third time
// with TARVELO_MINIMAL_TRAY_WORKER as well, it then runs one worker thread that ends at once, as
// Tarvelo's update check does once its work is done: what an ended thread leaves behind.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

namespace {
constexpr UINT kTrayCallback = WM_APP + 1;
constexpr UINT kIconId = 1;
NOTIFYICONDATAA g_icon = {};

#ifdef TARVELO_MINIMAL_TRAY_WORKER
DWORD WINAPI DoNothing(LPVOID) {
    return 0;
}
#endif

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        ::Shell_NotifyIconA(NIM_DELETE, &g_icon);
        ::DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#ifdef TARVELO_MINIMAL_TRAY_COMMON_CONTROLS
    const INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
#endif
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "TarveloMinimalTray";
    ::RegisterClassA(&windowClass);
    const HWND window = ::CreateWindowExA(0, windowClass.lpszClassName, "Minimal tray", WS_OVERLAPPED, 0, 0, 0, 0,
                                          nullptr, nullptr, instance, nullptr);
    g_icon.cbSize = sizeof(g_icon);
    g_icon.hWnd = window;
    g_icon.uID = kIconId;
    g_icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    g_icon.uCallbackMessage = kTrayCallback;
    g_icon.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
    lstrcpynA(g_icon.szTip, "Minimal tray", sizeof(g_icon.szTip));
    ::Shell_NotifyIconA(NIM_ADD, &g_icon);
#ifdef TARVELO_MINIMAL_TRAY_WORKER
    if (const HANDLE worker = ::CreateThread(nullptr, 0, DoNothing, nullptr, 0, nullptr)) ::CloseHandle(worker);
#endif
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) ::DispatchMessageA(&message);
    return 0;
}
