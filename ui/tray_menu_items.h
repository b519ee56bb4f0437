#pragma once
// The tray menu's nine entries and their states, worked out from what the window shows now.
#include <windows.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

// Copies text into a fixed character field of fieldSize bytes (terminator included), cut short
// when too long. The cut never splits a UTF-8 character, since the program's code page is UTF-8.
void CopyToField(char* field, std::size_t fieldSize, std::string_view text);

template <std::size_t N>
void CopyToField(char (&field)[N], std::string_view text) {
    CopyToField(field, N, text);
}
