#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ui/tray/tray_menu_items.h"

namespace {
constexpr UINT kGreyedChecked = MF_GRAYED | MF_CHECKED;
}

TEST(TrayMenuItems, EntriesInOrderWithTheirKeysAndCommands) {
    const auto items = TrayMenuItems({true, false, false, false});
    struct Expected {
        const char* key;
        UINT id;
    } expected[] = {{"LNG1", ID_TRAY_BOOST},
                    {"LNG2", ID_TRAY_RESTORE},
                    {"LNG50", ID_TRAY_AUTOBOOST},
                    {"LNG62", ID_TRAY_PREVIEW},
                    {nullptr, 0},
                    {"LNG28", ID_TRAY_STARTUP},
                    {nullptr, 0},
                    {"LNG34", ID_TRAY_SUPPORT},
                    {"LNG30", ID_TRAY_UPDATE},
                    {"LNG63", ID_TRAY_OPENLOG},
                    {nullptr, 0},
                    {"LNG19", ID_TRAY_EXIT}};
    for (std::size_t i = 0; i < kTrayMenuItemCount; ++i) {
        SCOPED_TRACE(i);
        if (!expected[i].key) {
            EXPECT_EQ(nullptr, items[i].languageKey);
            EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR), items[i].flags);
            continue;
        }
        EXPECT_EQ(std::string(expected[i].key), items[i].languageKey);
        EXPECT_EQ(expected[i].id, items[i].commandId);
    }
}

TEST(TrayMenuItems, UnavailableCommandsShowGreyedAndCheckedAndTheSwitchesAsACheckMark) {
    constexpr UINT kChecked = MF_STRING | MF_CHECKED;
    struct Case {
        TrayMenuState state;
        UINT boostFlags, restoreFlags, autoBoostFlags, startupFlags;
    } cases[] = {
        {{true, false, false, false}, MF_STRING, kGreyedChecked, MF_STRING, MF_STRING},      // after start or a restore
        {{false, true, false, false}, kGreyedChecked, MF_STRING, MF_STRING, MF_STRING},      // after a boost
        {{false, false, false, true}, kGreyedChecked, kGreyedChecked, MF_STRING, kChecked},  // during a run
        {{true, false, true, false}, MF_STRING, kGreyedChecked, kChecked, MF_STRING},        // boosting automatically
        {{false, false, true, true}, kGreyedChecked, kGreyedChecked, kChecked, kChecked},
    };
    for (const Case& c : cases) {
        const auto items = TrayMenuItems(c.state);
        EXPECT_EQ(c.boostFlags, items[0].flags);
        EXPECT_EQ(c.restoreFlags, items[1].flags);
        EXPECT_EQ(c.autoBoostFlags, items[2].flags);
        EXPECT_EQ(c.startupFlags, items[5].flags);
        for (std::size_t i : {3u, 7u, 8u, 9u, 11u}) EXPECT_EQ(static_cast<UINT>(MF_STRING), items[i].flags) << i;
    }
}
