/*
 * Scales 96-DPI design sizes and font records to a window's DPI. It uses user32's per-window and
 * per-DPI functions where the running system exports them, and otherwise falls back to the
 * screen's DPI. Each of those function pointers is looked up on first use and kept in a
 * function-local static.
 */
#include "ui/look/dpi.h"

#include "app/handles.h"

namespace {
// Looked up at run time: a static import of these would keep the program from starting on the
// systems that lack them.
template <typename Function>
Function User32Function(const char* name) {
    // A missing export comes back as a null pointer, and each caller tests for null before calling
    // it.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("user32.dll"), name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS,
                                                         DIALOG_DPI_CHANGE_BEHAVIORS);

// Reads LOGPIXELSY from the guard's device context. When the guard holds none, or the value is not
// positive, kDesignDpi is used.
UINT SystemDpi() {
    const WindowDcGuard screen(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}
}  // namespace

// MulDiv multiplies in 64 bits before dividing, so a design size of 30 at 144 DPI gives 30 × 144 /
// 96 = 45.
int ScaleToDpi(int designPixels, UINT dpi) {
    return ::MulDiv(designPixels, static_cast<int>(dpi), kDesignDpi);
}

LOGFONTA FontRecordAtDpi(LOGFONTA record, UINT recordDpi, UINT dpi) {
    record.lfHeight = ::MulDiv(record.lfHeight, static_cast<int>(dpi), static_cast<int>(recordDpi));
    record.lfWidth = ::MulDiv(record.lfWidth, static_cast<int>(dpi), static_cast<int>(recordDpi));
    return record;
}

UINT WindowDpi(HWND window) {
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0;
    return dpi ? dpi : SystemDpi();
}

int SystemMetricForDpi(int index, UINT dpi) {
    static const auto getSystemMetricsForDpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    if (getSystemMetricsForDpi) return getSystemMetricsForDpi(index, dpi);
    // Without the per-DPI call, the metric at system DPI is rescaled: an icon size of 32 at 96 DPI
    // becomes 48 at 144 DPI.
    return ::MulDiv(::GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

void KeepDialogLayoutOnDpiChange(HWND dialog) {
    static const auto setBehavior = User32Function<SetDialogDpiChangeBehaviorFunction>("SetDialogDpiChangeBehavior");
    if (setBehavior) setBehavior(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}
