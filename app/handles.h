#pragma once
// Owner types for every kind of handle the program holds: each closes its handle exactly once,
// on every path, when it goes out of scope. One small template in the spirit of WIL's unique_any.
//
// Names follow one scheme here and in app/com_support.h: an owner of a value that can be moved,
// released and reset is unique_<kind> (com_ptr<Interface> for a COM interface); a scope guard that
// undoes one call when it leaves its scope, and is neither moved nor released, is <What>Guard.
#include <windows.h>
#include <winsvc.h>
#include <utility>

// Traits give the handle type, its "no handle" value and how to close it.
template <typename Traits>
class unique_any {
public:
    using pointer = typename Traits::type;

    unique_any() = default;
    explicit unique_any(pointer value) : m_value(value) {}
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    unique_any(unique_any&& other) noexcept : m_value(other.release()) {}
    unique_any& operator=(unique_any&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~unique_any() { reset(); }

    pointer get() const { return m_value; }
    explicit operator bool() const { return m_value != Traits::invalid(); }
    pointer release() { return std::exchange(m_value, Traits::invalid()); }
    void reset(pointer value = Traits::invalid()) {
        pointer old = std::exchange(m_value, value);
        if (old != Traits::invalid()) Traits::close(old);
    }
    // For out-parameters: closes the current value and returns where the new one goes.
    pointer* put() {
        reset();
        return &m_value;
    }

private:
    pointer m_value = Traits::invalid();
};

namespace handle_detail {
template <typename T, auto CloseFn>
struct NullInvalid {
    using type = T;
    static T invalid() { return nullptr; }
    static void close(T value) { CloseFn(value); }
};
template <auto CloseFn>
struct MinusOneInvalid {
    using type = HANDLE;
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE value) { CloseFn(value); }
};
// Closers whose results are deliberately ignored: there is nothing left to do on failure.
inline void CloseKernelHandle(HANDLE h) {
    ::CloseHandle(h);
}
inline void CloseSc(SC_HANDLE h) {
    ::CloseServiceHandle(h);
}
inline void FreeLocal(HLOCAL h) {
    ::LocalFree(h);
}
inline void CloseFind(HANDLE h) {
    ::FindClose(h);
}
inline void DeleteGdiObject(HGDIOBJ h) {
    ::DeleteObject(h);
}
inline void DeleteDcFn(HDC h) {
    ::DeleteDC(h);
}
inline void DestroyIconFn(HICON h) {
    ::DestroyIcon(h);
}
inline void DestroyMenuFn(HMENU h) {
    ::DestroyMenu(h);
}
inline void FreeLibraryFn(HMODULE h) {
    ::FreeLibrary(h);
}
inline void DestroyWindowFn(HWND h) {
    ::DestroyWindow(h);
}
inline void UnhookWinEventFn(HWINEVENTHOOK h) {
    ::UnhookWinEvent(h);
}
// Waits until a callback that has already begun has returned, so what it uses may go next.
inline void UnregisterWaitFn(HANDLE h) {
    ::UnregisterWaitEx(h, INVALID_HANDLE_VALUE);
}
}  // namespace handle_detail

// Kernel objects whose "no handle" value is null (processes, threads, mutexes, tokens).
using unique_handle = unique_any<handle_detail::NullInvalid<HANDLE, handle_detail::CloseKernelHandle>>;
// Files and Toolhelp snapshots, whose "no handle" value is INVALID_HANDLE_VALUE.
using unique_hfile = unique_any<handle_detail::MinusOneInvalid<handle_detail::CloseKernelHandle>>;
using unique_hfind = unique_any<handle_detail::MinusOneInvalid<handle_detail::CloseFind>>;
using unique_schandle = unique_any<handle_detail::NullInvalid<SC_HANDLE, handle_detail::CloseSc>>;
using unique_hlocal = unique_any<handle_detail::NullInvalid<HLOCAL, handle_detail::FreeLocal>>;
using unique_hgdiobj = unique_any<handle_detail::NullInvalid<HGDIOBJ, handle_detail::DeleteGdiObject>>;
// Memory device contexts (CreateCompatibleDC); select their objects out before they go.
using unique_hdc = unique_any<handle_detail::NullInvalid<HDC, handle_detail::DeleteDcFn>>;
using unique_hicon = unique_any<handle_detail::NullInvalid<HICON, handle_detail::DestroyIconFn>>;
using unique_hmenu = unique_any<handle_detail::NullInvalid<HMENU, handle_detail::DestroyMenuFn>>;
using unique_hmodule = unique_any<handle_detail::NullInvalid<HMODULE, handle_detail::FreeLibraryFn>>;
// A window of our own with no dialog object around it (a message-only window); destroyed on its thread.
using unique_hwnd = unique_any<handle_detail::NullInvalid<HWND, handle_detail::DestroyWindowFn>>;
using unique_winevent_hook = unique_any<handle_detail::NullInvalid<HWINEVENTHOOK, handle_detail::UnhookWinEventFn>>;
// A wait of the system thread pool (RegisterWaitForSingleObject).
using unique_pool_wait = unique_any<handle_detail::NullInvalid<HANDLE, handle_detail::UnregisterWaitFn>>;

// Selects a GDI object into a device context and selects the former one back on scope exit, so
// an object is never deleted while it is still selected.
class SelectObjectGuard {
public:
    SelectObjectGuard(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
    SelectObjectGuard(const SelectObjectGuard&) = delete;
    SelectObjectGuard& operator=(const SelectObjectGuard&) = delete;
    ~SelectObjectGuard() {
        if (m_previous) ::SelectObject(m_dc, m_previous);
    }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A window's device context from GetDC, released to that window on scope exit.
class WindowDcGuard {
public:
    explicit WindowDcGuard(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    WindowDcGuard(const WindowDcGuard&) = delete;
    WindowDcGuard& operator=(const WindowDcGuard&) = delete;
    ~WindowDcGuard() {
        if (m_dc) ::ReleaseDC(m_window, m_dc);
    }
    HDC get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HWND m_window;
    HDC m_dc;
};

// One WM_PAINT's BeginPaint, ended with EndPaint on scope exit (which also validates the window).
class PaintGuard {
public:
    explicit PaintGuard(HWND window) : m_window(window), m_dc(::BeginPaint(window, &m_paint)) {}
    PaintGuard(const PaintGuard&) = delete;
    PaintGuard& operator=(const PaintGuard&) = delete;
    ~PaintGuard() { ::EndPaint(m_window, &m_paint); }
    HDC get() const { return m_dc; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint = {};
    HDC m_dc;
};
