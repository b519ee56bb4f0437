/*
 * Routes a template dialog's messages to its object. Create puts the object in a thread-local
 * slot, the dialog procedure binds it to the window on the first message and keeps it in
 * DWLP_USER, and at WM_NCDESTROY it unbinds it before OnFinalMessage.
 */
#include "ui/toolkit/dialog_impl.h"

#include <utility>

#include "ui/toolkit/app_module.h"

namespace {
// The dialog being created on this thread: the first message its window receives binds it.
thread_local CDialogImpl* t_creating = nullptr;

// Messages whose result a dialog procedure returns directly instead of through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
    switch (message) {
    case WM_INITDIALOG:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return true;
    default: return false;
    }
}
}  // namespace

CDialogImpl::~CDialogImpl() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

HWND CDialogImpl::Create(HWND parent, LPARAM initParam) {
    t_creating = this;
    const HWND window = ::CreateDialogParamA(g_appModule.GetModuleInstance(), MAKEINTRESOURCEA(m_templateId), parent,
                                             DialogProc, initParam);
    // Cleared here as well because a creation that fails before any message leaves the slot set,
    // and a later dialog's first message would then bind to this object.
    t_creating = nullptr;
    return window;
}

BOOL CDialogImpl::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

INT_PTR CALLBACK CDialogImpl::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CDialogImpl*>(::GetWindowLongPtrA(window, DWLP_USER));
    if (!self && t_creating) {
        self = std::exchange(t_creating, nullptr);
        self->m_hWnd = window;
        ::SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    }
    // Messages that arrive before binding, or for a window this class did not create, go to the
    // default dialog handling.
    if (!self) return FALSE;

    LRESULT result = 0;
    const bool handled = self->ProcessWindowMessage(window, message, wParam, lParam, result);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(window, DWLP_USER, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage(window);
    }
    if (!handled) return FALSE;
    // Every other handled result travels through DWLP_MSGRESULT, since the procedure's own return
    // value then only says that the message was handled.
    if (ReturnsResultDirectly(message)) return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
}
