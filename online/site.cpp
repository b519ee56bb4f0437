#include "online/site.h"

#include "app/settings.h"

#ifndef TARVELO_SITE_HOST
#error "TARVELO_SITE_HOST comes from the build (online/CMakeLists.txt)"
#endif

#define TARVELO_SITE "https://" TARVELO_SITE_HOST

const char UpdateInfoUrl[] = TARVELO_SITE "/products/tarvelo/version.txt";
const char DownloadPageUrl[] = TARVELO_SITE "/products/tarvelo/download";
const char SupportPageUrl[] = TARVELO_SITE "/support";

std::string CurrentUpdateInfoUrl() {
    std::string configured = ReadSettingText(kSettingsSection, kUpdateInfoUrlKey, "", g_settingsIniPath);
    return configured.empty() ? std::string(UpdateInfoUrl) : configured;
}
