#pragma once
// The tray menu's nine entries and their states, worked out from what the window shows now.
#include <windows.h>

#include <array>
#include <cstddef>

#include "ui/res/resource.h"

struct TrayMenuItem {
    const char* languageKey;  // null for a separator
    UINT commandId;
    UINT flags;  // MF_STRING or MF_SEPARATOR, with MF_GRAYED / MF_CHECKED
};

inline constexpr std::size_t kTrayMenuItemCount = 9;

// A command that is not available right now shows as done and unavailable: greyed and checked.
std::array<TrayMenuItem, kTrayMenuItemCount> TrayMenuItems(bool boostEnabled, bool restoreEnabled,
                                                           bool logonTaskRegistered);
