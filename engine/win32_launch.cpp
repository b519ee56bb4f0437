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

#include <memory>
#include <string>

#include "engine/win32_system_control.h"

namespace {

struct ComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface>
using ComPtr = std::unique_ptr<Interface, ComRelease>;

struct BstrFree {
    void operator()(OLECHAR* text) const { ::SysFreeString(text); }
};
using UniqueBstr = std::unique_ptr<OLECHAR, BstrFree>;

// A VARIANT cleared (and any string in it freed) when it goes out of scope.
class Variant {
public:
    Variant() { ::VariantInit(&m_value); }
    explicit Variant(LONG number) : Variant() {
        V_VT(&m_value) = VT_I4;
        V_I4(&m_value) = number;
    }
    explicit Variant(UniqueBstr text) : Variant() {
        V_VT(&m_value) = VT_BSTR;
        V_BSTR(&m_value) = text.release();
    }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { ::VariantClear(&m_value); }
    VARIANT* get() { return &m_value; }

private:
    VARIANT m_value;
};

// COM on the calling thread for the lifetime of the object, paired with its uninitialisation. A
// thread already in the multithreaded apartment keeps it, and COM is usable there too.
class ComApartment {
public:
    ComApartment() : m_result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(m_result)) ::CoUninitialize();
    }
    bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

UniqueBstr BstrFromAnsi(const std::string& text) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) return nullptr;
    UniqueBstr result(::SysAllocStringLen(nullptr, static_cast<UINT>(length - 1)));
    if (result) ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.get(), length);
    return result;
}

template <typename Interface>
ComPtr<Interface> Query(IUnknown* object, REFIID id) {
    void* result = nullptr;
    if (!object || FAILED(object->QueryInterface(id, &result))) return nullptr;
    return ComPtr<Interface>(static_cast<Interface*>(result));
}

// The shell dispatch object of the desktop's shell view, the documented way from an elevated
// process to the unelevated shell; null when any step fails (no shell running, no desktop view).
ComPtr<IShellDispatch2> DesktopShellDispatch() {
    void* raw = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows, &raw))) {
        return nullptr;
    }
    const ComPtr<IShellWindows> windows(static_cast<IShellWindows*>(raw));

    Variant desktopLocation(CSIDL_DESKTOP);
    Variant noRoot;
    long desktopWindow = 0;
    IDispatch* rawDesktop = nullptr;
    // S_FALSE (no desktop window) is a success code too, so the object itself is what counts.
    windows->FindWindowSW(desktopLocation.get(), noRoot.get(), SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH,
                          &rawDesktop);
    const ComPtr<IDispatch> desktop(rawDesktop);
    const auto provider = Query<IServiceProvider>(desktop.get(), IID_IServiceProvider);
    if (!provider) return nullptr;

    raw = nullptr;
    if (FAILED(provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, &raw))) return nullptr;
    const ComPtr<IShellBrowser> browser(static_cast<IShellBrowser*>(raw));
    IShellView* rawView = nullptr;
    if (FAILED(browser->QueryActiveShellView(&rawView))) return nullptr;
    const ComPtr<IShellView> view(rawView);
    raw = nullptr;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, &raw))) return nullptr;
    const ComPtr<IDispatch> background(static_cast<IDispatch*>(raw));
    const auto folderView = Query<IShellFolderViewDual>(background.get(), IID_IShellFolderViewDual);
    if (!folderView) return nullptr;
    IDispatch* rawApplication = nullptr;
    if (FAILED(folderView->get_Application(&rawApplication))) return nullptr;
    const ComPtr<IDispatch> application(rawApplication);
    return Query<IShellDispatch2>(application.get(), IID_IShellDispatch2);
}

// The program starts in this program's current folder, as it would as our own child.
std::string CurrentFolder() {
    const DWORD length = ::GetCurrentDirectoryA(0, nullptr);
    if (length == 0) return {};
    std::string folder(length, '\0');
    folder.resize(::GetCurrentDirectoryA(length, folder.data()));
    return folder;
}

bool LaunchThroughDesktopShell(const std::string& path) {
    const auto shell = DesktopShellDispatch();
    if (!shell) return false;
    UniqueBstr file = BstrFromAnsi(path);
    if (!file) return false;
    Variant noArguments;
    Variant folder(BstrFromAnsi(CurrentFolder()));
    Variant defaultVerb;
    Variant show(static_cast<LONG>(SW_SHOWNORMAL));
    return SUCCEEDED(shell->ShellExecute(file.get(), *noArguments.get(), *folder.get(), *defaultVerb.get(),
                                         *show.get()));
}

// The program's own ShellExecuteExA: no flags (the shell reports its own errors), the default verb.
void LaunchDirectly(const std::string& path) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof(info);
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    ::ShellExecuteExA(&info);  // the outcome is not consulted: the restore logs the launch either way
}

}  // namespace

void Win32SystemControl::LaunchProgram(const std::string& path) {
    const ComApartment apartment;
    if (apartment.Usable() && LaunchThroughDesktopShell(path)) return;
    LaunchDirectly(path);
}
