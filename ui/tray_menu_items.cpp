/*
 * Builds the fixed nine-entry tray menu: Boost and Restore are greyed and checked when
 * unavailable, and the startup entry is checked while the logon task is registered.
 */
#include "ui/tray_menu_items.h"

namespace {
constexpr UINT kUnavailable = MF_GRAYED | MF_CHECKED;

UINT CommandState(bool enabled) {
    return MF_STRING | (enabled ? 0u : kUnavailable);
}
}  // namespace

std::array<TrayMenuItem, kTrayMenuItemCount> TrayMenuItems(bool boostEnabled, bool restoreEnabled,
                                                           bool logonTaskRegistered) {
    constexpr TrayMenuItem kSeparator = {nullptr, 0, MF_SEPARATOR};
    // The double braces initialise the std::array's inner array; the order here is the menu's
    // order from top to bottom.
    return {{
        {"LNG1", ID_TRAY_BOOST, CommandState(boostEnabled)},
        {"LNG2", ID_TRAY_RESTORE, CommandState(restoreEnabled)},
        kSeparator,
        {"LNG28", ID_TRAY_STARTUP, MF_STRING | (logonTaskRegistered ? MF_CHECKED : 0u)},
        kSeparator,
        {"LNG34", ID_TRAY_SUPPORT, MF_STRING},
        {"LNG30", ID_TRAY_UPDATE, MF_STRING},
        kSeparator,
        {"LNG19", ID_TRAY_EXIT, MF_STRING},
    }};
}
