#include "ui/toolkit/window_impl.h"

namespace {
// The window property that leads from a subclassed window to its object.
constexpr const char* kObjectProperty = "Tarvelo.CWindowImpl";
}  // namespace

CWindowImpl::~CWindowImpl() {
    UnsubclassWindow();
}

BOOL CWindowImpl::SubclassWindow(HWND window) {
    if (m_hWnd || !::IsWindow(window)) return FALSE;
    if (!::SetPropA(window, kObjectProperty, this)) return FALSE;
    m_previousProc =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
    if (!m_previousProc) {
        ::RemovePropA(window, kObjectProperty);
        return FALSE;
    }
    m_hWnd = window;
    return TRUE;
}

HWND CWindowImpl::UnsubclassWindow() {
    if (!m_hWnd) return nullptr;
    const HWND window = m_hWnd;
    if (::IsWindow(window)) {
        // Only when nobody subclassed the window after us; otherwise we would cut them off.
        if (::GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(WindowProc)) {
            ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
        }
        ::RemovePropA(window, kObjectProperty);
    }
    m_hWnd = nullptr;
    return window;
}

LRESULT CWindowImpl::CallPreviousProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcA(m_previousProc, m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CWindowImpl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CWindowImpl*>(::GetPropA(window, kObjectProperty));
    if (!self) return ::DefWindowProcA(window, message, wParam, lParam);

    LRESULT result = 0;
    if (message != WM_NCDESTROY && self->ProcessWindowMessage(window, message, wParam, lParam, result)) {
        return result;
    }
    if (message != WM_NCDESTROY) return self->CallPreviousProc(message, wParam, lParam);

    // The last message: the former procedure cleans up first, then the object lets go.
    self->ProcessWindowMessage(window, message, wParam, lParam, result);
    result = self->CallPreviousProc(message, wParam, lParam);
    self->UnsubclassWindow();
    self->OnFinalMessage(window);
    return result;
}
