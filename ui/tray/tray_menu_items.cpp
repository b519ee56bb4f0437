/*
 * Builds the tray menu's entries, in order, from a snapshot of the window's state, and maps a
 * command from a profiles submenu back to its action and listed profile. Each submenu owns a run
 * of command ids starting at its first id, and ProfileCommandOf reads commands against those same
 * runs, capped at kMostMenuProfiles.
 */
#include "ui/tray/tray_menu_items.h"

#include <algorithm>
#include <utility>

namespace {
constexpr UINT kUnavailable = MF_GRAYED | MF_CHECKED;

UINT CommandState(bool enabled) {
    return MF_STRING | (enabled ? 0u : kUnavailable);
}

UINT SwitchState(bool on) {
    return MF_STRING | (on ? MF_CHECKED : 0u);
}
}  // namespace

std::vector<TrayMenuItem> TrayMenuItems(const TrayMenuState& state) {
    constexpr TrayMenuItem kSeparator = {nullptr, 0, MF_SEPARATOR};
    std::vector<TrayMenuItem> items = {
        {"LNG1", ID_TRAY_BOOST, CommandState(state.boostEnabled)},
        {"LNG2", ID_TRAY_RESTORE, CommandState(state.restoreEnabled)},
        {"LNG50", ID_TRAY_AUTOBOOST, SwitchState(state.autoBoost)},
        {"LNG62", ID_TRAY_PREVIEW, MF_STRING},
        kSeparator,
        {"LNG28", ID_TRAY_STARTUP, SwitchState(state.logonTask)},
        kSeparator,
        {"LNG34", ID_TRAY_SUPPORT, MF_STRING},
        {"LNG30", ID_TRAY_UPDATE, MF_STRING},
        {"LNG63", ID_TRAY_OPENLOG, MF_STRING},
        kSeparator,
        {"LNG19", ID_TRAY_EXIT, MF_STRING},
    };
    // Without profiles the list keeps its twelve entries and gets no submenus.
    if (state.profiles == 0) return items;
    // Inserts item just after the entry carrying command; each call searches afresh, so the Boost
    // insert shifting later entries does not misplace the Preview one.
    const auto after = [&items](UINT command, const TrayMenuItem& item) {
        const auto at = std::find_if(items.begin(), items.end(),
                                     [command](const TrayMenuItem& each) { return each.commandId == command; });
        items.insert(at + 1, item);
    };
    // A submenu cannot show a check mark: an unavailable one is only greyed.
    after(ID_TRAY_BOOST, {"LNG250", ID_TRAY_BOOST_WITH_FIRST, MF_POPUP | (state.boostEnabled ? 0u : MF_GRAYED)});
    after(ID_TRAY_PREVIEW, {"LNG251", ID_TRAY_PREVIEW_WITH_FIRST, MF_POPUP});
    return items;
}

static_assert(ID_TRAY_BOOST_WITH_FIRST + kMostMenuProfiles <= ID_TRAY_PREVIEW_WITH_FIRST,
              "the two profiles submenus' commands do not overlap");

std::optional<ProfileCommand> ProfileCommandOf(UINT command, std::size_t profiles) {
    // Only the first kMostMenuProfiles profiles have commands: with 3 profiles,
    // ID_TRAY_PREVIEW_WITH_FIRST + 2 gives {false, 2} and + 3 gives nothing.
    const std::size_t listed = profiles < kMostMenuProfiles ? profiles : kMostMenuProfiles;
    for (const auto& [first, boost] :
         {std::pair{ID_TRAY_BOOST_WITH_FIRST, true}, {ID_TRAY_PREVIEW_WITH_FIRST, false}}) {
        if (command >= static_cast<UINT>(first) && command < first + listed) {
            return ProfileCommand{boost, command - static_cast<UINT>(first)};
        }
    }
    return std::nullopt;
}
