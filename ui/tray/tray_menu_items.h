#pragma once
// The tray menu's entries and their states, worked out from what the window shows now.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "ui/res/resource.h"

struct TrayMenuItem {
    const char* languageKey;  // null for a separator
    UINT commandId;           // for a submenu of the profiles: the first profile's command
    UINT flags;               // MF_STRING, MF_SEPARATOR or MF_POPUP, with MF_GRAYED / MF_CHECKED
};

// The menu lists this many profiles at most; a longer list is cut (tarvelo-cli reaches them all).
inline constexpr std::size_t kMostMenuProfiles = 50;

// What the menu shows, as it is when the menu opens.
struct TrayMenuState {
    bool boostEnabled = false;    // the boost button is enabled
    bool restoreEnabled = false;  // the restore button is enabled
    bool autoBoost = false;       // "Boost automatically" is switched on
    bool logonTask = false;       // the logon task exists
    std::size_t profiles = 0;     // the profiles beside the program
};

// A command that is not available right now shows as done and unavailable: greyed and checked.
// The two switches show a check mark while they are on. With profiles, "Boost with" follows Boost
// and "Preview boost with" follows Preview, each a submenu of the profiles (MF_POPUP).
std::vector<TrayMenuItem> TrayMenuItems(const TrayMenuState& state);

// A command of a profiles submenu: a boost or a preview through the profile-th profile listed.
struct ProfileCommand {
    bool boost = false;
    std::size_t profile = 0;
    bool operator==(const ProfileCommand&) const = default;
};
std::optional<ProfileCommand> ProfileCommandOf(UINT command, std::size_t profiles);
