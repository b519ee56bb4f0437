#pragma once
// The tray menu's entries and their states, worked out from what the window shows now.
#include <windows.h>

#include <array>
#include <cstddef>

#include "ui/res/resource.h"

struct TrayMenuItem {
    const char* languageKey;  // null for a separator
    UINT commandId;
    UINT flags;  // MF_STRING or MF_SEPARATOR, with MF_GRAYED / MF_CHECKED
};

inline constexpr std::size_t kTrayMenuItemCount = 12;

// What the menu shows, as it is when the menu opens.
struct TrayMenuState {
    bool boostEnabled = false;    // the boost button is enabled
    bool restoreEnabled = false;  // the restore button is enabled
    bool autoBoost = false;       // "Boost automatically" is switched on
    bool logonTask = false;       // the logon task exists
};

// A command that is not available right now shows as done and unavailable: greyed and checked.
// The two switches show a check mark while they are on.
std::array<TrayMenuItem, kTrayMenuItemCount> TrayMenuItems(const TrayMenuState& state);
