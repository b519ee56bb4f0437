/*
 * Turns rectangles and points into screen positions for the docked main window and the tray menu,
 * working from monitor work areas.
 */
#include "ui/main_window/window_placement.h"

#include <algorithm>

POINT DockPosition(const RECT& window, const RECT& workArea, LONG rightGap) {
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    // Example: a 300×200 window in a work area whose right is 1920 and bottom 1040, with gap 10,
    // gets its corner at (1610, 840).
    return POINT{workArea.right - width - rightGap, workArea.bottom - height};
}

LONG ClampMenuX(LONG x, LONG y) {
    const POINT point = {x, y};
    if (::MonitorFromPoint(point, MONITOR_DEFAULTTONULL)) return x;
    const HMONITOR nearest = ::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (!nearest || !::GetMonitorInfoA(nearest, &info)) return x;
    return std::clamp(x, info.rcWork.left, info.rcWork.right);
}
