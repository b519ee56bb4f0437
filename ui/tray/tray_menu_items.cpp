#include "ui/tray/tray_menu_items.h"

namespace {
constexpr UINT kUnavailable = MF_GRAYED | MF_CHECKED;

UINT CommandState(bool enabled) {
    return MF_STRING | (enabled ? 0u : kUnavailable);
}

UINT SwitchState(bool on) {
    return MF_STRING | (on ? MF_CHECKED : 0u);
}
}  // namespace

std::array<TrayMenuItem, kTrayMenuItemCount> TrayMenuItems(const TrayMenuState& state) {
    constexpr TrayMenuItem kSeparator = {nullptr, 0, MF_SEPARATOR};
    return {{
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
    }};
}
