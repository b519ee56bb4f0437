#pragma once
// What the tray icon's callback message asks of the program. Once the icon has been set to
// NOTIFYICON_VERSION_4 the shell puts the event in the low word of lParam and the point it
// belongs to (the cursor, or the icon when the keyboard was used) in wParam; older shells put the
// mouse message in lParam and send no point.
#include <windows.h>

enum class TrayRequest {
    None,
    ToggleWindow,  // a left click: shows the window, or hides it when shown
    ShowWindow,    // Enter or Space on the focused icon
    OpenMenu,      // the context menu: a right click, Shift+F10 or the menu key
};

struct TrayNotification {
    TrayRequest request = TrayRequest::None;
    bool hasAnchor = false;  // the menu opens at anchor; else at the cursor
    POINT anchor = {};
};

TrayNotification ReadTrayNotification(WPARAM wParam, LPARAM lParam, bool version4);
