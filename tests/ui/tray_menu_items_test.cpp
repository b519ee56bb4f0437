#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ui/tray_menu_items.h"

namespace {
constexpr UINT kGreyedChecked = MF_GRAYED | MF_CHECKED;
}

TEST(TrayMenuItems, NineEntriesInOrderWithTheirKeysAndCommands) {
    const auto items = TrayMenuItems(true, false, false);
    struct Expected {
        const char* key;
        UINT id;
    } expected[] = {
        {"LNG1", ID_TRAY_BOOST},    {"LNG2", ID_TRAY_RESTORE}, {nullptr, 0}, {"LNG28", ID_TRAY_STARTUP}, {nullptr, 0},
        {"LNG34", ID_TRAY_SUPPORT}, {"LNG30", ID_TRAY_UPDATE}, {nullptr, 0}, {"LNG19", ID_TRAY_EXIT}};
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

TEST(TrayMenuItems, UnavailableCommandsShowGreyedAndCheckedAndTheLogonTaskAsACheckMark) {
    struct Case {
        bool boost, restore, task;
        UINT boostFlags, restoreFlags, startupFlags;
    } cases[] = {
        {true, false, false, MF_STRING, kGreyedChecked, MF_STRING},                    // after start or a restore
        {false, true, false, kGreyedChecked, MF_STRING, MF_STRING},                    // after a boost
        {false, false, true, kGreyedChecked, kGreyedChecked, MF_STRING | MF_CHECKED},  // during a run
    };
    for (const Case& c : cases) {
        const auto items = TrayMenuItems(c.boost, c.restore, c.task);
        EXPECT_EQ(c.boostFlags, items[0].flags);
        EXPECT_EQ(c.restoreFlags, items[1].flags);
        EXPECT_EQ(c.startupFlags, items[3].flags);
        for (std::size_t i : {5u, 6u, 8u}) EXPECT_EQ(static_cast<UINT>(MF_STRING), items[i].flags) << i;
    }
}
