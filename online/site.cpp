/*
 * Joins the build-supplied host to each fixed path as an https address at compile time.
 * Settings.ini may override only the update information address.
 */
#include "online/site.h"

#include "app/settings.h"

#ifndef TARVELO_SITE_HOST
#error "TARVELO_SITE_HOST comes from the build (online/CMakeLists.txt)"
#endif

#define TARVELO_SITE "https://" TARVELO_SITE_HOST

const char UpdateInfoUrl[] = TARVELO_SITE "/products/tarvelo/version.txt";
const char DownloadPageUrl[] = TARVELO_SITE "/products/tarvelo/download";
const char SupportPageUrl[] = TARVELO_SITE "/products/tarvelo/support";

std::string CurrentUpdateInfoUrl(const std::string& settingsPath) {
    std::string configured = ReadSettingText(kSettingsSection, kUpdateInfoUrlKey, "", settingsPath);
    // A missing or empty setting falls back to the built-in address.
    return configured.empty() ? std::string(UpdateInfoUrl) : configured;
}
