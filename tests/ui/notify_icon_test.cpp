// The tray icon's record against Wine's real notification area: it is added,
// comes back after the taskbar was re-created, and carries a balloon only while it is there.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include "ui/tray/notify_icon.h"

namespace {
constexpr UINT kIconId = 77;
constexpr UINT kCallback = WM_APP + 11;

struct OwnerWindow {
    HWND handle = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ~OwnerWindow() { ::DestroyWindow(handle); }
};

// Whether the shell shows an icon of window with the id: a change of nothing succeeds only then.
bool IconShown(HWND window) {
    NOTIFYICONDATAA probe = {};
    probe.cbSize = NOTIFYICONDATAA_V3_SIZE;
    probe.hWnd = window;
    probe.uID = kIconId;
    return ::Shell_NotifyIconA(NIM_MODIFY, &probe) != FALSE;
}
}  // namespace

TEST(NotifyIcon, IsAddedAndComesBackWhenTheTaskbarIsCreatedAgain) {
    const OwnerWindow window;
    ASSERT_TRUE(window.handle);
    NotifyIcon icon;
    const NotifyIcon::Pictures pictures = {::LoadIconA(nullptr, IDI_APPLICATION), ::LoadIconA(nullptr, IDI_INFORMATION),
                                           ::LoadIconA(nullptr, IDI_WARNING)};
    icon.Prepare(window.handle, kIconId, kCallback, pictures, "Tarvelo test icon");

    EXPECT_FALSE(icon.ShowBalloon("title", "text", 1000)) << "no balloon without the icon";
    icon.ShowPicture(TrayPicture::Boosted);  // remembered while the icon is not there
    ASSERT_TRUE(icon.Add());
    EXPECT_TRUE(icon.IsAdded());
    EXPECT_TRUE(IconShown(window.handle));
    EXPECT_TRUE(icon.ShowBalloon("title", "text", 1000));

    // A taskbar that still shows the icon only takes the current state; a new one gets it again.
    EXPECT_TRUE(icon.OnTaskbarCreated());
    NOTIFYICONDATAA lost = {};
    lost.cbSize = NOTIFYICONDATAA_V3_SIZE;
    lost.hWnd = window.handle;
    lost.uID = kIconId;
    ASSERT_TRUE(::Shell_NotifyIconA(NIM_DELETE, &lost));  // as a restarted shell loses it
    ASSERT_FALSE(IconShown(window.handle));
    EXPECT_TRUE(icon.OnTaskbarCreated());
    EXPECT_TRUE(IconShown(window.handle));

    icon.Remove();
    EXPECT_FALSE(icon.IsAdded());
    EXPECT_FALSE(IconShown(window.handle));
}
