// Launching a program as the desktop user. The program runs elevated, so a plain ShellExecute would
// start the relaunched program elevated too: one the user ran normally must not come back as
// administrator, and a state file written by someone else must not gain administrator rights. The
// desktop's shell (Explorer) runs unelevated, and its own IShellDispatch2::ShellExecute, reached
// from the desktop's shell view, starts the program with the desktop user's rights. When the shell
// cannot be reached, ShellExecuteExA is the fallback.
#include <windows.h>
#include <exdisp.h>
#include <servprov.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <string>

#include "app/com_support.h"
#include "app/file_services.h"
#include "app/growing_text.h"
#include "engine/win32_system_control.h"

namespace {

// The shell dispatch object of the desktop's shell view, the documented way from an elevated
// process to the unelevated shell; null when any step fails (no shell running, no desktop view).
com_ptr<IShellDispatch2> DesktopShellDispatch() {
    com_ptr<IShellWindows> windows;
    if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                  windows.put_void()))) {
        return {};
    }

    unique_variant desktopLocation(CSIDL_DESKTOP);
    unique_variant noRoot;
    long desktopWindow = 0;
    com_ptr<IDispatch> desktop;
    // S_FALSE (no desktop window) is a success code too, so the object itself is what counts.
    windows->FindWindowSW(desktopLocation.get(), noRoot.get(), SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH,
                          desktop.put());
    const auto provider = QueryInterfaceOf<IServiceProvider>(desktop.get(), IID_IServiceProvider);
    if (!provider) return {};

    com_ptr<IShellBrowser> browser;
    if (FAILED(provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.put_void()))) return {};
    com_ptr<IShellView> view;
    if (FAILED(browser->QueryActiveShellView(view.put()))) return {};
    com_ptr<IDispatch> background;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.put_void()))) return {};
    const auto folderView = QueryInterfaceOf<IShellFolderViewDual>(background.get(), IID_IShellFolderViewDual);
    if (!folderView) return {};
    com_ptr<IDispatch> application;
    if (FAILED(folderView->get_Application(application.put()))) return {};
    return QueryInterfaceOf<IShellDispatch2>(application.get(), IID_IShellDispatch2);
}

// The program starts in this program's current folder, as it would as our own child.
std::string CurrentFolder() {
    return ReadGrowingText([](char* buffer, DWORD capacity) { return ::GetCurrentDirectoryA(capacity, buffer); });
}

bool LaunchThroughDesktopShell(const std::string& path) {
    const auto shell = DesktopShellDispatch();
    if (!shell) return false;
    unique_bstr file = BstrFromAnsi(path);
    if (!file) return false;
    unique_variant noArguments;
    unique_variant folder(BstrFromAnsi(CurrentFolder()));
    unique_variant defaultVerb;
    unique_variant show(static_cast<LONG>(SW_SHOWNORMAL));
    return SUCCEEDED(
        shell->ShellExecute(file.get(), noArguments.value(), folder.value(), defaultVerb.value(), show.value()));
}

// The program's own ShellExecuteExA with the default verb. The shell shows no error box of its own:
// a failed start is the restore's to report.
bool LaunchDirectly(const std::string& path) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExA(&info) != FALSE;
}

}  // namespace

bool Win32SystemControl::LaunchProgram(const std::string& path) {
    // Checked first: the desktop's shell would answer a missing file with an error box of its own.
    if (!IsExistingFile(path)) return false;
    const ComApartmentGuard apartment;
    if (apartment.Usable() && LaunchThroughDesktopShell(path)) return true;
    return LaunchDirectly(path);
}
