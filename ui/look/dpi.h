#pragma once
// Display scaling. Every size the program draws or places is designed in pixels at 96 DPI and
// scaled to the DPI of the window it appears in, so the window looks the same at every display
// scale and exactly as designed at 100%. The program is per-monitor aware (its manifest): its
// windows are never stretched by the system, and a move to a monitor of another scale arrives as
// WM_DPICHANGED.
#include <windows.h>

inline constexpr UINT kDesignDpi = USER_DEFAULT_SCREEN_DPI;  // 96, 100% display scale

// designPixels at dpi, rounded to the nearest pixel (halves away from zero).
int ScaleToDpi(int designPixels, UINT dpi);

// The DPI window is shown at: its monitor's where the system tells each window's own (Windows 10
// 1607 and later), else the system's, which the older system-aware setting gives every window.
UINT WindowDpi(HWND window);

// A font record made for recordDpi, as the same font made for dpi.
LOGFONTA FontRecordAtDpi(LOGFONTA record, UINT recordDpi, UINT dpi);

// A size from GetSystemMetrics (SM_CXICON, ...) as it is at dpi.
int SystemMetricForDpi(int index, UINT dpi);

// Stops the dialog manager's own rescaling of a dialog's font and controls on a DPI change, for a
// dialog that lays itself out again on WM_DPICHANGED. Nothing to do where systems have none.
void KeepDialogLayoutOnDpiChange(HWND dialog);
