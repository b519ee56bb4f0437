#pragma once
// The program's icon in the notification area: its record, its picture, adding it again when the
// taskbar is re-created, and the first start's balloon. Used on the window's thread only.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "runs/run_coordinator.h"

class NotifyIcon {
public:
    struct Pictures {
        HICON starting = nullptr;
        HICON normal = nullptr;
        HICON boosted = nullptr;
    };

    // window gets callbackMessage for the icon with id; tip: the icon's text. Adds nothing yet.
    void Prepare(HWND window, UINT id, UINT callbackMessage, const Pictures& pictures, const std::string& tip);
    // NIM_ADD with the current picture; false while the shell takes no icon (try again later).
    bool Add();
    bool IsAdded() const { return m_added; }
    // Whether the shell took NOTIFYICON_VERSION_4 for the icon: it then reports keyboard use
    // (ui/tray_notify.h).
    bool IsVersion4() const { return m_version4; }
    void Remove();
    // Shows picture from now on, also when the icon is added again later.
    void ShowPicture(TrayPicture picture);
    // The taskbar was (re)created: true when the icon is there again with its picture; false when
    // it must be added later.
    bool OnTaskbarCreated();
    // A balloon over the icon; false when the icon is not there to show it.
    bool ShowBalloon(const std::string& title, const std::string& text, UINT timeoutMs);
    // The same without a sound, and held back by Windows while the user should not be disturbed (a
    // full-screen game, a presentation): it never takes the focus.
    bool ShowQuietBalloon(const std::string& title, const std::string& text, UINT timeoutMs);

private:
    bool ShowBalloonWith(DWORD infoFlags, const std::string& title, const std::string& text, UINT timeoutMs);

    NOTIFYICONDATAA m_record = {};
    Pictures m_pictures;
    bool m_added = false;
    bool m_version4 = false;
};
