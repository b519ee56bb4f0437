#include "app/desktop_shell.h"

#include <exdisp.h>
#include <servprov.h>
#include <shlguid.h>
#include <shlobj.h>

namespace {

constexpr DWORD kRetryPauseMs = 500;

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

// The answers of COM when the object's server is gone before the call reached it. One that may
// have been carried out (RPC_E_SERVER_DIED) is no such answer: a launch must not be made twice.
bool ServerGoneBeforeTheCall(HRESULT result) {
    return result == RPC_E_DISCONNECTED || result == RPC_E_SERVER_DIED_DNE || result == CO_E_OBJNOTCONNECTED ||
           result == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
}

}  // namespace

DesktopShell::DesktopShell(DWORD waitMs) {
    if (!m_apartment.Usable()) return;
    const ULONGLONG deadline = ::GetTickCount64() + waitMs;
    while (!(m_dispatch = DesktopShellDispatch())) {
        if (::GetTickCount64() >= deadline) return;
        ::Sleep(kRetryPauseMs);
    }
}

bool DesktopShell::Open(const std::string& target, const std::string& folder) const {
    return OpenTelling(target, folder) == Answer::Opened;
}

DesktopShell::Answer DesktopShell::OpenTelling(const std::string& target, const std::string& folder) const {
    if (!m_dispatch) return Answer::Gone;
    unique_bstr file = BstrFromAnsi(target);
    if (!file) return Answer::Refused;
    unique_variant noArguments;
    unique_variant directory = folder.empty() ? unique_variant() : unique_variant(BstrFromAnsi(folder));
    unique_variant defaultVerb;
    unique_variant show(static_cast<LONG>(SW_SHOWNORMAL));
    const HRESULT result =
        m_dispatch->ShellExecute(file.get(), noArguments.value(), directory.value(), defaultVerb.value(), show.value());
    if (SUCCEEDED(result)) return Answer::Opened;
    return ServerGoneBeforeTheCall(result) ? Answer::Gone : Answer::Refused;
}
