/*
 * Runs ReadTrayNotification over a table of shell callback pairs and checks the request and, where
 * expected, the anchor point it returns. Each row fixes whether the icon is at version 4, so one
 * table covers both ways of packing the same event. The loop compares the fields one by one, and
 * SCOPED_TRACE names the failing row.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include "ui/tray/tray_notify.h"

namespace {
// Any id works: at version 4 it fills the high word of lParam, and for an older shell it is the
// whole wParam.
constexpr UINT kIconId = 128;
}  // namespace

// What the shell sends with the icon at version 4 (event and icon id in lParam, the point in
// wParam), and what an older shell sends (the mouse message alone).
TEST(ReadTrayNotification, EachEventAsksForItsRequestAtVersion4AndBefore) {
    // One row per event. version4 picks the packing; request, hasAnchor and anchor are what
    // ReadTrayNotification must give back.
    struct Case {
        const char* name;
        bool version4;
        WPARAM wParam;
        LPARAM lParam;
        TrayRequest request;
        bool hasAnchor;
        POINT anchor;
    } cases[] = {
        {"left click, version 4",
         true,
         MAKEWPARAM(12, 33),
         MAKELPARAM(WM_LBUTTONDOWN, kIconId),
         TrayRequest::ToggleWindow,
         false,
         {}},
        {"left click, older shell", false, kIconId, WM_LBUTTONDOWN, TrayRequest::ToggleWindow, false, {}},
        {"Enter or Space on the icon",
         true,
         MAKEWPARAM(12, 33),
         MAKELPARAM(NIN_KEYSELECT, kIconId),
         TrayRequest::ShowWindow,
         false,
         {}},
        {"context menu at the icon's place",
         true,
         MAKEWPARAM(1250, 1000),
         MAKELPARAM(WM_CONTEXTMENU, kIconId),
         TrayRequest::OpenMenu,
         true,
         {1250, 1000}},
        {"context menu on a monitor left of the primary",
         true,
         MAKEWPARAM(-300, 40),
         MAKELPARAM(WM_CONTEXTMENU, kIconId),
         TrayRequest::OpenMenu,
         true,
         {-300, 40}},
        {"right button down, version 4: the context menu follows",
         true,
         MAKEWPARAM(12, 33),
         MAKELPARAM(WM_RBUTTONDOWN, kIconId),
         TrayRequest::None,
         false,
         {}},
        {"right button down, older shell", false, kIconId, WM_RBUTTONDOWN, TrayRequest::OpenMenu, false, {}},
        {"context menu from an older shell: no point",
         false,
         kIconId,
         WM_CONTEXTMENU,
         TrayRequest::OpenMenu,
         false,
         {}},
        {"the selection after a click adds nothing",
         true,
         MAKEWPARAM(12, 33),
         MAKELPARAM(NIN_SELECT, kIconId),
         TrayRequest::None,
         false,
         {}},
        {"mouse move", true, MAKEWPARAM(12, 33), MAKELPARAM(WM_MOUSEMOVE, kIconId), TrayRequest::None, false, {}},
    };
    for (const Case& c : cases) {
        // All rows share one test, so this puts the row's name into gtest's failure output.
        SCOPED_TRACE(c.name);
        const TrayNotification seen = ReadTrayNotification(c.wParam, c.lParam, c.version4);
        EXPECT_EQ(c.request, seen.request);
        EXPECT_EQ(c.hasAnchor, seen.hasAnchor);
        // Only the context-menu rows at version 4 expect a point; the other rows leave anchor
        // zeroed, and seen.anchor goes unchecked for them.
        if (c.hasAnchor) {
            // The -300 row checks that x is read as a signed 16-bit word: MAKEWPARAM stores
            // 0xFED4, and only a signed read turns that back into -300.
            EXPECT_EQ(c.anchor.x, seen.anchor.x);
            EXPECT_EQ(c.anchor.y, seen.anchor.y);
        }
    }
}
