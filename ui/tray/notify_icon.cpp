#include "ui/tray/notify_icon.h"

#include "ui/tray/tray_record.h"

namespace {
constexpr UINT kIconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
}

void NotifyIcon::Prepare(HWND window, UINT id, UINT callbackMessage, const Pictures& pictures, const std::string& tip) {
    m_record = {};
    // The record up to and including the item GUID; the balloon icon of later shells is not used.
    m_record.cbSize = NOTIFYICONDATAA_V3_SIZE;
    m_record.hWnd = window;
    m_record.uID = id;
    m_record.uFlags = kIconFlags;
    m_record.uCallbackMessage = callbackMessage;
    m_pictures = pictures;
    m_record.hIcon = pictures.starting;
    CopyToField(m_record.szTip, tip);
}

// Version 4 lets the icon answer the keyboard: the shell reports Enter or Space on the focused
// icon, and Shift+F10 or the menu key, with the icon's place. A shell without it sends the mouse
// messages alone.
bool NotifyIcon::Add() {
    m_record.uFlags = kIconFlags;
    m_added = ::Shell_NotifyIconA(NIM_ADD, &m_record) != FALSE;
    if (m_added) {
        NOTIFYICONDATAA version = m_record;  // uVersion shares its place with the balloon's time-out
        version.uVersion = NOTIFYICON_VERSION_4;
        m_version4 = ::Shell_NotifyIconA(NIM_SETVERSION, &version) != FALSE;
    }
    return m_added;
}

void NotifyIcon::Remove() {
    ::Shell_NotifyIconA(NIM_DELETE, &m_record);
    m_added = false;
}

void NotifyIcon::ShowPicture(TrayPicture picture) {
    HICON icon = m_pictures.starting;
    if (picture == TrayPicture::Normal) icon = m_pictures.normal;
    if (picture == TrayPicture::Boosted) icon = m_pictures.boosted;
    if (icon == m_record.hIcon) return;  // a change would take a balloon away (as Wine's tray does)
    m_record.hIcon = icon;
    m_record.uFlags = kIconFlags;
    if (m_added) ::Shell_NotifyIconA(NIM_MODIFY, &m_record);
}

// The message is also broadcast when nothing was lost: an icon the shell still shows only takes
// the current state.
bool NotifyIcon::OnTaskbarCreated() {
    m_record.uFlags = kIconFlags;
    if (::Shell_NotifyIconA(NIM_MODIFY, &m_record)) return true;
    return Add();
}

bool NotifyIcon::ShowBalloon(const std::string& title, const std::string& text, UINT timeoutMs) {
    return ShowBalloonWith(NIIF_INFO, title, text, timeoutMs);
}

bool NotifyIcon::ShowQuietBalloon(const std::string& title, const std::string& text, UINT timeoutMs) {
    return ShowBalloonWith(NIIF_INFO | NIIF_NOSOUND | NIIF_RESPECT_QUIET_TIME, title, text, timeoutMs);
}

bool NotifyIcon::ShowBalloonWith(DWORD infoFlags, const std::string& title, const std::string& text, UINT timeoutMs) {
    if (!m_added) return false;
    m_record.uFlags = kIconFlags | NIF_INFO;
    m_record.dwInfoFlags = infoFlags;
    m_record.uTimeout = timeoutMs;
    CopyToField(m_record.szInfoTitle, title);
    CopyToField(m_record.szInfo, text);
    const bool shown = ::Shell_NotifyIconA(NIM_MODIFY, &m_record) != FALSE;
    m_record.uFlags = kIconFlags;
    m_record.szInfo[0] = '\0';  // later changes show no balloon again
    return shown;
}
