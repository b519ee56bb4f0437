/*
 * Turns a tray icon callback into a request, reading the event from lParam's low word and, for a
 * version-4 context menu, the anchor point from wParam.
 */
#include "ui/tray/tray_notify.h"

#include <shellapi.h>
#include <windowsx.h>

TrayNotification ReadTrayNotification(WPARAM wParam, LPARAM lParam, bool version4) {
    TrayNotification notification;
    switch (LOWORD(lParam)) {
    case WM_LBUTTONDOWN: notification.request = TrayRequest::ToggleWindow; break;
    case NIN_KEYSELECT: notification.request = TrayRequest::ShowWindow; break;
    case WM_CONTEXTMENU:
        notification.request = TrayRequest::OpenMenu;
        // Older shells send no point, so the anchor is marked unusable and the menu opens at the
        // cursor.
        notification.hasAnchor = version4;
        notification.anchor = {GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)};
        break;
    case WM_RBUTTONDOWN:
        // A version-4 shell follows the right click with WM_CONTEXTMENU when the button comes up.
        if (!version4) notification.request = TrayRequest::OpenMenu;
        break;
    default: break;
    }
    return notification;
}
