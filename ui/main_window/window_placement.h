#pragma once
// Where the main window and the tray menu go on the screen.
#include <windows.h>

// Gap between the docked window and the work area's right edge, in pixels at 96 DPI.
inline constexpr LONG kDockRightGap = 10;

// The top-left corner that puts `window` (its current rectangle) on the bottom edge of the work
// area, rightGap pixels left of its right edge.
POINT DockPosition(const RECT& window, const RECT& workArea, LONG rightGap);

// x held inside the work area of the monitor nearest to (x, y) when the point lies on no monitor;
// unchanged when it lies on one or when no monitor can be found. y is never corrected.
LONG ClampMenuX(LONG x, LONG y);
